#include "images/ImageFiles.h"

#include "images/ImageCodecs.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace images {

ImageFileFormat imageFileFormatOfName(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String("png"))) {
        return ImageFileFormat::Png;
    }
    if (lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"))) {
        return ImageFileFormat::Jpeg;
    }
    return ImageFileFormat::None;
}

std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    if (!file) {
        return std::nullopt;
    }
    QFileInfo item = *file;
    item.setCaching(false);
    if (!item.exists()) {
        return std::nullopt;
    }
    const ImageFileFormat format = imageFileFormatOfName(item.fileName());
    if (format == ImageFileFormat::None) {
        return std::nullopt;
    }
    if (item.size() > kMaxImageFileBytes) {
        return std::nullopt;
    }
    QFile reading(item.filePath());
    if (!reading.open(QIODevice::ReadOnly)) {
        throw ImageReadError((item.filePath() + QStringLiteral(": ") + reading.errorString()).toStdString());
    }
    const QByteArray bytes = reading.read(kMaxImageFileBytes + 1);
    if (reading.error() != QFileDevice::NoError) {
        throw ImageReadError((item.filePath() + QStringLiteral(": ") + reading.errorString()).toStdString());
    }
    if (bytes.size() > kMaxImageFileBytes) {
        return std::nullopt;
    }
    return format == ImageFileFormat::Png ? decodePng(bytes) : decodeJpeg(bytes);
}

std::optional<int> thumbnailWidth(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const double x = double(width) * kThumbnailHeight / double(height);
    return int(std::clamp(std::trunc(x), 1.0, double(kMaxThumbnailWidth)));
}

std::optional<QImage> CreateThumbnail(const QImage& picture, const QString&) {
    const std::optional<int> width = thumbnailWidth(picture.width(), picture.height());
    if (!width) {
        return std::nullopt;
    }
    const double x = double(picture.width()) * kThumbnailHeight / double(picture.height());
    // Within the bounds the picture keeps its proportions and only the last column's fraction is
    // cut; beyond them it is fitted to the bounded width.
    const double drawnWidth = (x >= 1.0 && x <= kMaxThumbnailWidth) ? x : double(*width);
    QImage thumbnail(*width, kThumbnailHeight, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.drawImage(QRectF(0, 0, drawnWidth, kThumbnailHeight), picture, QRectF(picture.rect()));
    painter.end();
    return thumbnail;
}

} // namespace images
