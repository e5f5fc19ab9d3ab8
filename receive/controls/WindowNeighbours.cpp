/*
 * Passes service calls on to the main window's transmit or image handlers, which are fetched from
 * the window at every call. The transmit, CW and gallery switch flags are read and written
 * directly in those handler objects, so there is no second copy here that could fall out of step
 * with them.
 */
#include "receive/controls/WindowNeighbours.h"

#include "ui/Window1.h"
#include "ui/handlers/ImageHandlers.h"
#include "ui/handlers/TransmitHandlers.h"

namespace receive {

void WindowNeighbours::SendUdpStatusMessage(const QString& text) {
    window_.transmitHandlers().SendUdpStatusMessage(text);
}

void WindowNeighbours::SendSdrDxMessage(const QString& text) {
    window_.transmitHandlers().SendSdrDxMessage(text);
}

void WindowNeighbours::SetPtt(bool on) {
    window_.transmitHandlers().SetPtt(on);
}

bool WindowNeighbours::inTransmitMode() const {
    return window_.transmitHandlers().inTransmitMode;
}

void WindowNeighbours::setInTransmitMode(bool on) {
    window_.transmitHandlers().inTransmitMode = on;
}

bool WindowNeighbours::didSendCw() const {
    return window_.transmitHandlers().didSendCw;
}

void WindowNeighbours::setDidSendCw(bool on) {
    window_.transmitHandlers().didSendCw = on;
}

void WindowNeighbours::SaveCurrentSstvImageWithTimestampFilename() {
    window_.imageHandlers().SaveCurrentSstvImageWithTimestampFilename();
}

void WindowNeighbours::AutoSwitchGalleryReceive(std::int64_t kind) {
    window_.imageHandlers().AutoSwitchGalleryReceive(kind);
}

void WindowNeighbours::setAutoSwitchGalleryReceiveFlag(bool on) {
    window_.imageHandlers().autoSwitchGalleryReceiveFlag = on;
}

std::optional<QString> WindowNeighbours::galleryFileName() const {
    // An empty optional means that there is no gallery file to name. Otherwise only the last part
    // of the path goes back, so "/pictures/a.png" gives "a.png".
    const std::optional<QFileInfo> file = window_.imageHandlers().RxGalleryImageFileToDisplay();
    if (!file) {
        return std::nullopt;
    }
    return file->fileName();
}

} // namespace receive
