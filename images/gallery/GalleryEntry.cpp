/*
 * Builds gallery entries and converts their thumbnails between pixels and JPEG bytes.
 */
#include "images/gallery/GalleryEntry.h"

#include "common/PictureCodecs.h"

#include <utility>

namespace images {

std::optional<GalleryThumbnail> compactThumbnail(const QImage& thumbnail) {
    QByteArray jpeg =
        pictures::encodeJpeg(thumbnail, kGalleryThumbnailQuality, nullptr, pictures::JpegEncoding::Fast);
    if (jpeg.isEmpty()) {
        return std::nullopt;
    }
    // The size is kept beside the bytes, so that it is known without decoding them.
    return GalleryThumbnail{std::move(jpeg), thumbnail.size()};
}

QImage expandThumbnail(const GalleryThumbnail& thumbnail) {
    std::optional<QImage> pixels = pictures::decodeJpeg(thumbnail.jpeg);
    return pixels ? std::move(*pixels) : QImage();
}

GalleryEntry galleryEntry(const QFileInfo& file, GalleryThumbnail thumbnail) {
    QFileInfo item(file.filePath());
    item.setCaching(false);
    // Taken before item is moved from; the initialiser below works from left to right and would
    // read an emptied item.
    QString name = item.fileName();
    return GalleryEntry{std::move(item), std::move(name), std::move(thumbnail)};
}

} // namespace images
