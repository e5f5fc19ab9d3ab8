// Turning a source picture into a picture object's picture and mask, and taking the received
// picture out of the receive bitmap.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>

namespace editor {

// The size an added received picture is stretched to, whatever the mode's proportions.
inline constexpr QSize kReceivedObjectSize{320, 256};

struct PreparedPicture {
    QImage picture; // the source at its own size, its transparency kept
    QImage mask;    // of the same size, grey (one byte a pixel): 0 where the source is opaque
};

// The picture and its mask: the source's transparency copied out as a mask (black for opaque, white
// for clear, grey between) when it has an alpha channel, else a mask of black throughout. None for a
// picture without pixels.
std::optional<PreparedPicture> preparePicture(const QImage& source);

// The mode's picture, the modeSize corner of the bitmap, stretched to 320 x 256 and opaque. None
// when the bitmap or the mode's size has no pixels.
std::optional<QImage> receivedObjectPicture(const QImage& bitmap, QSize modeSize);

} // namespace editor
