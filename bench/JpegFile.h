// JPEG files written by libjpeg itself in a chosen layout (baseline or progressive, each colour
// subsampling, grey), for the measurements and tests of how the gallery reads them.
#pragma once

#include <QByteArray>
#include <QImage>

namespace bench {

struct JpegLayout {
    bool progressive = false;
    // The luminance's sampling factors; the colour components take 1.
    int hSamp = 2;
    int vSamp = 2;
    int quality = 75; // libjpeg's own default
};

// `picture` as a JPEG file: grey for a Grayscale8 picture, colour otherwise.
QByteArray jpegFileOf(const QImage& picture, const JpegLayout& layout);

} // namespace bench
