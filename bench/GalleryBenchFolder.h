// The gallery benchmark's folder: ten thousand noisy photograph-like pictures named as the station
// saves them (oldest first by name), 4,000 JPEG files of 320 x 256 and 4,000 of 640 x 496, 1,000
// PNG files of each size, interleaved in name order as a season of receptions would be.
#pragma once

#include <QString>

namespace gallerybench {

inline constexpr int kPictures = 10000;

// Writes the pictures into folder (made when missing) unless it holds them already; the number of
// pictures it holds afterwards, or -1 with the reason on stderr.
int preparePictureFolder(const QString& folder);

} // namespace gallerybench
