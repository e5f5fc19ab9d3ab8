// What the transmit gallery hands its pictures to: the transmit side's image to transmit and the
// editor's background. The station connects it.
#pragma once

#include <QImage>

namespace images {

class TransmitGalleryNeighbours {
public:
    virtual ~TransmitGalleryNeighbours() = default;
    // The picture becomes the image to transmit: this very picture, not a copy.
    virtual void setImageToTransmit(const QImage& picture) = 0;
    // The editor draws the picture into its background, fitted to the canvas.
    virtual void SetEditorBackgroundImage(const QImage& picture) = 0;
};

} // namespace images
