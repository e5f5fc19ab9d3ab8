// The main window's enabling step: after the automatic enabling, four items follow the program's
// state. "Load Transmit Image..." only on the "Transmit" page, "Cut" only with an editor object
// selected, "Paste Image To Transmit Buffer" only with a picture on the clipboard, and "Refresh
// Gallery Images" only once the main gallery's newest loader has finished (left as it is while
// that gallery has no loader).
#pragma once

#include <optional>

class MainMenuBar;

namespace menus {

struct MainWindowMenuState {
    int frontTab = 0; // TabPanel1's value: 1 is "Transmit"
    bool editorObjectSelected = false;
    bool clipboardHasPicture = false;
    std::optional<bool> galleryLoaderDone; // none: the gallery has no loader yet
};

constexpr int kTransmitTab = 1;

void enableMainWindowItems(MainMenuBar& menus, const MainWindowMenuState& state);

// "Refresh Gallery Images" from the main gallery's newest loader; untouched when there is none.
void enableRefreshGalleryImages(MainMenuBar& menus, std::optional<bool> galleryLoaderDone);

// Whether the clipboard holds a picture now.
bool clipboardHasPicture();

} // namespace menus
