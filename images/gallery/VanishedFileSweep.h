// The views' sweep for pictures whose files have gone (deleted or moved outside the station): each
// tick looks at a few entries, walking from the end of the list toward its start and wrapping
// around, and removes an entry whose file no longer exists. Bounded work per tick, whatever the
// size of the gallery.
#pragma once

#include "images/gallery/GalleryList.h"

namespace images {

// Entries looked at per tick.
inline constexpr int kSweepSteps = 26;

// One tick from position (the view's own, kept between ticks); the number of entries removed.
int sweepVanishedFiles(GalleryList& gallery, int& position, int steps = kSweepSteps);

} // namespace images
