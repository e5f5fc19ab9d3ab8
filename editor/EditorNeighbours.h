// What the editor page needs of the other subsystems: the transmit image it hands its picture to,
// the received picture it adds, and the font window it opens. The station connects it
// (app/StationNeighbours); tests put a recorder in its place.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>

namespace editor {

class EditorNeighbours {
public:
    virtual ~EditorNeighbours() = default;

    // Makes the picture the transmit image, the picture itself; the transmit view shows it at its
    // next paint.
    virtual void setTransmitImage(const QImage& picture) = 0;
    // The current mode's picture size in the receive bitmap (pixels per line by lines); none when
    // there is no mode list or the current mode lies outside it.
    virtual std::optional<QSize> currentModeImageSize() const = 0;
    // A copy of the receive bitmap's pixels as they are now.
    virtual QImage receiveBitmap() const = 0;
    // Shows the font window, made when it is not open, brought to the front when it is.
    virtual void showFontWindow() = 0;
};

} // namespace editor
