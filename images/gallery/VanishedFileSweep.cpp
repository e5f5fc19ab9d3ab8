#include "images/gallery/VanishedFileSweep.h"

#include <QFileInfo>

namespace images {

int sweepVanishedFiles(GalleryList& gallery, int& position, int steps) {
    int removed = 0;
    for (int step = 0; step < steps; ++step) {
        // Emptied during the tick (by this sweep): the tick ends, the position stays.
        if (gallery.isEmpty()) {
            break;
        }
        const int last = int(gallery.count()) - 1;
        --position;
        if (position < 0) {
            position = last;
        }
        if (position > last) {
            position = 0;
        }
        if (!QFileInfo::exists(gallery.imageFile(position).filePath())) {
            gallery.removeAt(position);
            ++removed;
        }
    }
    return removed;
}

} // namespace images
