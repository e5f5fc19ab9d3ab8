// The automatic switch between the "Receive" and "Rx Gallery" pages around a reception, while
// prefsAutoSwitchGalleryReceive is on: "Receive" comes forward once when lines arrive after a wait
// for a VIS code, and "Rx Gallery" 12 poll ticks (3 s) after a reception ends, so the user watches
// a picture come in and then sees it among the saved ones. The panel shows the page this names.
#pragma once

#include <cstdint>

struct ImagesSettings;

namespace images {

class GallerySwitch {
public:
    // The page to bring forward; None leaves the pages as they are.
    enum class Page { None, Receive, RxGallery };

    explicit GallerySwitch(const ImagesSettings& settings) : settings_(settings) {}

    // ---- What the receive side reports, and the setting's part in it.
    // The engine waits for a VIS code (each tick it does): the next lines bring "Receive" forward.
    // Noted whatever the setting, so turning it on between a wait and its picture still switches.
    void waitingForVis() { autoSwitchGalleryReceiveFlag_ = true; }
    // Lines arrive (each tick they do): with the setting on, AutoSwitchGalleryReceive(1).
    Page receivingLines();
    // A reception ended (finished, aborted for noise or stopped by the user): with the setting on,
    // AutoSwitchGalleryReceive(2).
    void receptionEnded();

    // Kind 1 names "Receive" while autoSwitchGalleryReceiveFlag is set and clears the flag; kind 2
    // sets autoSwitchGalleryReceiveTimer to 12, also while a countdown runs. Other kinds do nothing.
    Page AutoSwitchGalleryReceive(std::int64_t kind);

    // The poll's last step: lowers a running countdown and names "Rx Gallery" when it runs out,
    // without looking at the setting (a countdown armed before it was turned off still runs out).
    Page tick();

    bool autoSwitchGalleryReceiveFlag() const { return autoSwitchGalleryReceiveFlag_; }
    // Ticks until "Rx Gallery" comes forward; 0 when no switch is due.
    std::int64_t autoSwitchGalleryReceiveTimer() const { return autoSwitchGalleryReceiveTimer_; }

private:
    const ImagesSettings& settings_;
    bool autoSwitchGalleryReceiveFlag_ = false;
    std::int64_t autoSwitchGalleryReceiveTimer_ = 0;
};

} // namespace images
