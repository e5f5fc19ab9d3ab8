/*
 * Keeps two independent pieces of state, a one-shot flag for the start of a reception and a
 * countdown for its end.
 */
#include "images/GallerySwitch.h"

#include "common/ImagesSettings.h"

namespace images {
namespace {
// Ticks of the 250 ms poll before "Rx Gallery" comes forward after a reception ends.
constexpr std::int64_t kGallerySwitchTicks = 12;
} // namespace

GallerySwitch::Page GallerySwitch::receivingLines() {
    // With the setting off the flag stays set, so turning it on mid-picture still switches.
    return settings_.prefsAutoSwitchGalleryReceive ? AutoSwitchGalleryReceive(1) : Page::None;
}

void GallerySwitch::receptionEnded() {
    if (settings_.prefsAutoSwitchGalleryReceive) {
        AutoSwitchGalleryReceive(2);
    }
}

GallerySwitch::Page GallerySwitch::AutoSwitchGalleryReceive(std::int64_t kind) {
    if (kind == 1) {
        const bool due = autoSwitchGalleryReceiveFlag_;
        autoSwitchGalleryReceiveFlag_ = false;
        return due ? Page::Receive : Page::None;
    }
    if (kind == 2) {
        autoSwitchGalleryReceiveTimer_ = kGallerySwitchTicks;
    }
    return Page::None;
}

GallerySwitch::Page GallerySwitch::tick() {
    if (autoSwitchGalleryReceiveTimer_ <= 0) {
        return Page::None;
    }
    // From 12, eleven ticks give None and the twelfth reaches 0 and names the page; later ticks
    // return early above.
    --autoSwitchGalleryReceiveTimer_;
    return autoSwitchGalleryReceiveTimer_ <= 0 ? Page::RxGallery : Page::None;
}

} // namespace images
