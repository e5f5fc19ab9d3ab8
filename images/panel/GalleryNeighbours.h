// What the received gallery's views, categories and commands need beyond their own window: the
// station's one menu bar (which outlives the windows) for the "Set Gallery Category" submenu, the
// main window's gallery commands, and the dialogs. The application connects it; tests put their own
// in its place.
#pragma once

class QMenu;

namespace images {

class GalleryCommands;
class GalleryDialogs;

class GalleryNeighbours {
public:
    virtual ~GalleryNeighbours() = default;

    // File > "Set Gallery Category"'s submenu.
    virtual QMenu* categoryMenu() = 0;
    // The main window's gallery commands, through the main window's single instance: a closed main
    // window is made anew with its whole opening; nullptr while the program quits.
    virtual GalleryCommands* mainWindowGallery() = 0;
    virtual GalleryDialogs& dialogs() = 0;
};

} // namespace images
