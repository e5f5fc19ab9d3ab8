// What the transmit gallery hands its pictures to: the transmit side's image to transmit and the
// editor's background. It hands the picture's file: each side reads it whole off the window's thread,
// as it reads its own files, so that a newer choice on either side is never overtaken by this one.
// The station connects it.
#pragma once

#include <QString>

namespace images {

class TransmitGalleryNeighbours {
public:
    virtual ~TransmitGalleryNeighbours() = default;
    // The picture in the file becomes the image to transmit once read.
    virtual void loadImageToTransmit(const QString& path) = 0;
    // The editor draws the picture in the file into its background, fitted to the canvas, once read.
    virtual void loadEditorBackground(const QString& path) = 0;
};

} // namespace images
