// The gallery benchmark's folders: ten thousand noisy photograph-like pictures named as the station
// saves them (oldest first by name), 4,000 JPEG files of 320 x 256 and 4,000 of 640 x 496, 1,000
// PNG files of each size, interleaved in name order as a season of receptions would be; and a
// smaller folder of the same kind with a few 8192 x 8192 pictures among them.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace gallerybench {

inline constexpr int kPictures = 10000;

// The folder with big pictures: 3,000 files, four of them 8192 x 8192 PNG files at these places
// in name order, grey and RGBA in turn.
inline constexpr int kBigFolderPictures = 3000;
inline const std::vector<int> kBigPictureIndexes = {500, 1200, 1900, 2600};

// Writes count pictures into folder (made when missing) unless it holds that many already, the
// ones at the positions bigAt 8192 x 8192 PNG files; the number of pictures it holds afterwards,
// or -1 with the reason on stderr.
int preparePictureFolder(const QString& folder, int count = kPictures, const std::vector<int>& bigAt = {});

// An 8192 x 8192 PNG file of 8-bit grey (some 65 KB), and one of RGBA (some 260 KB).
QByteArray bigGreyPng();
QByteArray bigRgbaPng();

} // namespace gallerybench
