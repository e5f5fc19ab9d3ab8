// A picture as a camera gives it: smooth colour with a little noise, the same for a size every run,
// for the benchmarks that paste, save or read photos.
#pragma once

#include <QImage>
#include <QSize>
#include <algorithm>

namespace bench {

inline QImage noisyPhoto(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 25) - 12;
            row[x] =
                qRgb(std::clamp(x * 200 / size.width() + noise, 0, 255),
                     std::clamp(y * 220 / size.height() + noise, 0, 255), std::clamp(120 + noise, 0, 255));
        }
    }
    return picture;
}

} // namespace bench
