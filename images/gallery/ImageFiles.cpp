#include "images/gallery/ImageFiles.h"

#include "common/PictureCodecs.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace images {

namespace {

struct ImageFileBytes {
    pictures::PictureFormat format;
    QByteArray bytes;
};

// The bytes of an image file by the rules of TryToOpenImageFile: none for no file, a missing one, a
// name that is no image (not read) or a file too large; ImageReadError when it cannot be read.
std::optional<ImageFileBytes> readImageFile(const std::optional<QFileInfo>& file) {
    if (!file) {
        return std::nullopt;
    }
    QFileInfo item = *file;
    item.setCaching(false);
    if (!item.exists()) {
        return std::nullopt;
    }
    const pictures::PictureFormat format = pictures::pictureFormatOfNameEnding(item.fileName());
    if (format == pictures::PictureFormat::None) {
        return std::nullopt;
    }
    if (item.size() > pictures::kMaxPictureFileBytes) {
        return std::nullopt;
    }
    QFile reading(item.filePath());
    if (!reading.open(QIODevice::ReadOnly)) {
        throw ImageReadError((item.filePath() + QStringLiteral(": ") + reading.errorString()).toStdString());
    }
    std::optional<QByteArray> bytes = pictures::readBounded(reading, item.size());
    if (!bytes) {
        throw ImageReadError((item.filePath() + QStringLiteral(": ") + reading.errorString()).toStdString());
    }
    if (bytes->size() > pictures::kMaxPictureFileBytes) {
        return std::nullopt;
    }
    return ImageFileBytes{format, std::move(*bytes)};
}

} // namespace

std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    const std::optional<ImageFileBytes> contents = readImageFile(file);
    if (!contents) {
        return std::nullopt;
    }
    return pictures::decodePicture(contents->format, contents->bytes);
}

std::optional<ImageFileContents> openImageFileWhole(const std::optional<QFileInfo>& file,
                                                    const std::stop_token& stop) {
    std::optional<ImageFileBytes> contents = readImageFile(file);
    if (!contents || stop.stop_requested()) {
        return std::nullopt;
    }
    std::optional<QImage> picture = pictures::decodePicture(contents->format, contents->bytes, stop);
    if (!picture) {
        return std::nullopt;
    }
    return ImageFileContents{contents->format, std::move(contents->bytes), std::move(*picture)};
}

std::optional<pictures::ScaledPicture> openImageFileForThumbnail(const std::optional<QFileInfo>& file) {
    return openImageFileForHeight(file, kThumbnailHeight);
}

std::optional<pictures::ScaledPicture> openImageFileForHeight(const std::optional<QFileInfo>& file,
                                                              int minLines, const std::stop_token& stop) {
    const std::optional<ImageFileBytes> contents = readImageFile(file);
    if (!contents || stop.stop_requested()) {
        return std::nullopt;
    }
    return contents->format == pictures::PictureFormat::Jpeg
               ? pictures::decodeJpegForHeight(contents->bytes, minLines, stop)
               : pictures::decodePngForHeight(contents->bytes, minLines, stop);
}

qint64 thumbnailReadingBytes(const QFileInfo& file) {
    // A file whose header the decoders refuse is not decoded: its bytes are all it takes.
    return std::max<qint64>(file.size(), 0) +
           pictures::decodingBytesOfFile(file.filePath(), kThumbnailHeight).value_or(0);
}

std::optional<int> thumbnailWidth(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const double x = double(width) * kThumbnailHeight / double(height);
    return int(std::clamp(std::trunc(x), 1.0, double(kMaxThumbnailWidth)));
}

std::optional<QImage> CreateThumbnail(const QImage& picture, const QString&) {
    return thumbnailOf(picture, picture.size());
}

std::optional<QImage> thumbnailOf(const QImage& picture, QSize fullSize) {
    const std::optional<int> width = thumbnailWidth(fullSize.width(), fullSize.height());
    if (!width || picture.isNull()) {
        return std::nullopt;
    }
    const double x = double(fullSize.width()) * kThumbnailHeight / double(fullSize.height());
    // Within the bounds the picture keeps its proportions and only the last column's fraction is
    // cut; beyond them it is fitted to the bounded width.
    const double drawnWidth = (x >= 1.0 && x <= kMaxThumbnailWidth) ? x : double(*width);
    // Averaged down, as the platform's default drawing does, rather than every n-th pixel picked:
    // a thumbnail then looks the same however far its picture was already reduced.
    const QImage scaled = picture.scaled(int(std::ceil(drawnWidth)), kThumbnailHeight, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    if (!scaled.hasAlphaChannel()) {
        // Nothing shows through an opaque picture: it is the thumbnail, less the last column's fraction.
        const QImage opaque = scaled.width() == *width ? scaled : scaled.copy(0, 0, *width, kThumbnailHeight);
        return opaque.convertToFormat(QImage::Format_RGB32);
    }
    QImage thumbnail(*width, kThumbnailHeight, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return thumbnail;
}

} // namespace images
