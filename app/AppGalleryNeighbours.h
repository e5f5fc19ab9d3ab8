// The received gallery's neighbours as the application connects them: the station's one menu bar,
// the main window's gallery commands through its single instance, and the dialogs. One serves the
// whole run, as the category entries and the gallery window outlive any one main window.
#pragma once

#include "images/GalleryDialogs.h"
#include "images/panel/GalleryNeighbours.h"

#include <memory>

class App;

namespace station {

class AppGalleryNeighbours final : public images::GalleryNeighbours {
public:
    explicit AppGalleryNeighbours(App& app);

    QMenu* categoryMenu() override;
    images::GalleryCommands* mainWindowGallery() override;
    images::GalleryDialogs& dialogs() override { return *dialogs_; }

    // Puts other dialogs in place (tests answer them); the ones replaced.
    std::unique_ptr<images::GalleryDialogs> replaceDialogs(std::unique_ptr<images::GalleryDialogs> dialogs);

private:
    App& app_;
    std::unique_ptr<images::GalleryDialogs> dialogs_;
};

} // namespace station
