// The other subsystems' services as the main window's handler objects provide them.
#pragma once

#include "receive/ReceiveNeighbours.h"

class Window1;

namespace receive {

// Holds nothing but the window reference, so an instance is cheap to make and has no state to keep
// in step.
class WindowNeighbours : public ReceiveNeighbours {
public:
    explicit WindowNeighbours(Window1& window) : window_(window) {}

    void SendUdpStatusMessage(const QString& text) override;
    void SendSdrDxMessage(const QString& text) override;
    void SetPtt(bool on) override;
    bool inTransmitMode() const override;
    void setInTransmitMode(bool on) override;
    bool didSendCw() const override;
    void setDidSendCw(bool on) override;
    void SaveCurrentSstvImageWithTimestampFilename() override;
    void AutoSwitchGalleryReceive(std::int64_t kind) override;
    void setAutoSwitchGalleryReceiveFlag(bool on) override;
    std::optional<QString> galleryFileName() const override;

private:
    // Not owned. The window must outlive this object, because its handlers are reached through
    // this reference at every call.
    Window1& window_;
};

} // namespace receive
