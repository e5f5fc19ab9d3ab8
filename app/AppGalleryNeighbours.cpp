/*
 * The menu and the main window's gallery are looked up through the application at each call, so no
 * pointer to a closable window is kept here.
 */
#include "app/AppGalleryNeighbours.h"

#include "app/App.h"
#include "app/Station.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/QtGalleryDialogs.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"

namespace station {

AppGalleryNeighbours::AppGalleryNeighbours(App& app)
    : app_(app), dialogs_(std::make_unique<images::QtGalleryDialogs>()) {}

QMenu* AppGalleryNeighbours::categoryMenu() {
    return app_.mainMenuBar().categoryMenu();
}

// Asking may open a main window; null comes back only while the program quits.
images::GalleryCommands* AppGalleryNeighbours::mainWindowGallery() {
    Window1* main = app_.window1();
    return main == nullptr ? nullptr : &main->station().imagesPanel().gallery();
}

std::unique_ptr<images::GalleryDialogs>
AppGalleryNeighbours::replaceDialogs(std::unique_ptr<images::GalleryDialogs> dialogs) {
    std::swap(dialogs_, dialogs);
    return dialogs;
}

} // namespace station
