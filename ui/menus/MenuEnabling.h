// The main window's enabling step: after the automatic enabling, five items follow the program's
// state. "Load Transmit Image..." only on the "Transmit" page, "Cut" only with an editor object
// selected, "Paste Image To Transmit Buffer" only with a picture on the clipboard, "Refresh
// Gallery Images" only once the main gallery's newest loader has finished (left as it is while
// that gallery has no loader), and "Delete All Saved Images" only while no load or archive is
// changing the gallery list.
#pragma once

#include <optional>

class MainMenuBar;

namespace menus {

struct MainWindowMenuState {
    int frontTab = 0; // TabPanel1's value: 1 is "Transmit"
    bool editorObjectSelected = false;
    bool clipboardHasPicture = false;
    std::optional<bool> galleryLoaderDone; // none: the gallery has no loader yet
    bool galleryBusy = false;              // a load or an archive is changing the gallery list
};

constexpr int kTransmitTab = 1;

void enableMainWindowItems(MainMenuBar& menus, const MainWindowMenuState& state);

// "Refresh Gallery Images" from the main gallery's newest loader (untouched when there is none), and
// "Delete All Saved Images" off while a load or an archive runs.
void enableGalleryItems(MainMenuBar& menus, std::optional<bool> galleryLoaderDone, bool galleryBusy);

// Whether the clipboard holds a picture now.
bool clipboardHasPicture();

} // namespace menus
