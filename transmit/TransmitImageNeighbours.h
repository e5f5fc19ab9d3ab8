// What the picture to transmit needs of the page that shows it: a repaint when it changes, and a
// place to say why a file gave no picture. The transmit panel's view serves it; without a view the
// picture still changes and a failure goes to the diagnostic log.
#pragma once

#include <QString>

namespace transmit {

class TransmitImageNeighbours {
public:
    virtual ~TransmitImageNeighbours() = default;

    // The picture to transmit is another one now.
    virtual void imageToTransmitChanged() = 0;
    // The file gave no picture, for this reason; the picture to transmit is unchanged.
    virtual void reportLoadFailure(const QString& file, const QString& reason) = 0;
};

} // namespace transmit
