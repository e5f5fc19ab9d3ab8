// One picture of the received gallery as the gallery list holds it: its file, its name and its
// thumbnail, kept together so that they can never belong to different pictures.
//
// Thumbnails are kept as JPEG bytes. Ten thousand thumbnails of 128 lines take some 800 MB as
// pixels and well under a tenth of that as JPEG; only the rows on screen are ever decoded.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <optional>

namespace images {

struct GalleryThumbnail {
    QByteArray jpeg;
    QSize size;
};

struct GalleryEntry {
    QFileInfo file;
    QString name;
    GalleryThumbnail thumbnail;
};

// The quality at which thumbnails are kept: no difference the eye sees at 1:1, a few kilobytes each.
inline constexpr int kGalleryThumbnailQuality = 85;

// The thumbnail as kept; none when it cannot be encoded.
std::optional<GalleryThumbnail> compactThumbnail(const QImage& thumbnail);

// The kept thumbnail's pixels (Format_RGB32); a null image when the bytes do not decode.
QImage expandThumbnail(const GalleryThumbnail& thumbnail);

// An entry for a file and its thumbnail: the file item does not cache, so that every existence
// test sees the disk as it is then; the name is the file's name as the item gives it.
GalleryEntry galleryEntry(const QFileInfo& file, GalleryThumbnail thumbnail);

} // namespace images

Q_DECLARE_METATYPE(images::GalleryEntry)
