/*
 * Repeated paints are served by a linear search over a short list kept in order of use; a miss
 * decodes, drops the last entry when full and goes in front.
 */
#include "images/gallery/ThumbnailCache.h"

#include <algorithm>

namespace images {

QImage ThumbnailCache::pixels(quint64 key, const GalleryThumbnail& kept) {
    const auto found = std::find_if(decoded_.begin(), decoded_.end(), [&](const Decoded& d) { return d.key == key; });
    if (found != decoded_.end()) {
        // With A B C kept, a hit on C leaves C A B.
        std::rotate(decoded_.begin(), found, found + 1);
        return decoded_.front().pixels;
    }
    QImage pixels = expandThumbnail(kept);
    if (decoded_.size() >= capacity_) {
        decoded_.removeLast();
    }
    decoded_.prepend(Decoded{key, pixels});
    return pixels;
}

} // namespace images
