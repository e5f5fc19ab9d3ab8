#include "images/ImageFiles.h"

#include "images/ImageCodecs.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

struct ImageFileBytes {
    ImageFileFormat format;
    QByteArray bytes;
};

// What an open file holds, but never more than `limit` + 1 bytes, so a caller can tell a file that
// grew past the limit since it was listed. The buffer starts at the size the file was listed with
// and grows only if the file did: asking the device for the limit at once sets aside the whole limit
// (a quarter of a gigabyte) for every thumbnail. None when the read fails.
std::optional<QByteArray> readUpTo(QFile& file, qint64 listedSize, qint64 limit) {
    QByteArray bytes(std::clamp<qint64>(listedSize, 0, limit) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) {
                break;
            }
            bytes.resize(std::min(2 * filled, limit + 1));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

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
    std::optional<QByteArray> bytes = readUpTo(reading, item.size(), kMaxImageFileBytes);
    if (!bytes) {
        throw ImageReadError((item.filePath() + QStringLiteral(": ") + reading.errorString()).toStdString());
    }
    if (bytes->size() > kMaxImageFileBytes) {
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
    return contents->format == ImageFileFormat::Png ? decodePng(contents->bytes) : decodeJpeg(contents->bytes);
}

std::optional<ScaledPicture> openImageFileForThumbnail(const std::optional<QFileInfo>& file) {
    const std::optional<ImageFileBytes> contents = readImageFile(file);
    if (!contents) {
        return std::nullopt;
    }
    return contents->format == ImageFileFormat::Jpeg ? decodeJpegForHeight(contents->bytes, kThumbnailHeight)
                                                     : decodePngForHeight(contents->bytes, kThumbnailHeight);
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
