// The last thumbnails a gallery painted, decoded: the galleries keep their thumbnails as JPEG bytes,
// and a screen of rows painted again decodes nothing.
#pragma once

#include "images/gallery/GalleryEntry.h"

#include <QImage>
#include <QList>

namespace images {

class ThumbnailCache {
public:
    explicit ThumbnailCache(qsizetype capacity) : capacity_(capacity) {}

    // The pixels of the kept thumbnail known by key (a number that no other thumbnail of the
    // gallery has), decoded now unless they are among the last ones asked for.
    QImage pixels(quint64 key, const GalleryThumbnail& kept);
    void clear() { decoded_.clear(); }

private:
    struct Decoded {
        quint64 key;
        QImage pixels;
    };
    qsizetype capacity_;
    QList<Decoded> decoded_; // most recently used first
};

} // namespace images
