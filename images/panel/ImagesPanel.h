// The received-images panel: the received picture's view with its drag-out, Copy, Clear and Save,
// the save settings, the received gallery's labels and the automatic switch to the gallery page,
// and the received-image commands of the File and Edit menus.
//
// The parts beside it own the view with Copy and Clear (ReceivedImageControl) and saving with its
// settings (SaveControl), each connecting its own controls, and the gallery's commands
// (GalleryCommands); the panel keeps the gallery's labels, the menu actions and the automatic switch
// between the pages (whose rules are images/GallerySwitch's), and acts on how a reception goes.
#pragma once

#include "images/GallerySwitch.h"
#include "images/ReceivedImageSaver.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/ImagesControls.h"
#include "images/panel/ReceivedImageControl.h"
#include "images/panel/SaveControl.h"
#include "widgets/MenuHandlers.h"

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct ImagesSettings;
struct ReceiveSettings;
class EngineBitmap;
class QTabWidget;
class QWidget;

namespace images {
class GalleryList;
class GalleryNeighbours;
class TransmitGalleryNeighbours;

// What the panel works on that the station owns and keeps: the settings it shows and changes, the
// receive settings it only reads (the noise rules for saving), the received gallery's pictures and
// the engine's receive bitmap.
struct ImagesData {
    ImagesSettings& settings;
    const ReceiveSettings& receiveSettings;
    GalleryList& gallery;
    EngineBitmap& receiveBitmap;
};
} // namespace images

class ImagesPanel {
public:
    // The panel brings the window's pages forward (pages) and drags the picture out of the window;
    // saving, the galleries and the transmit gallery reach the other subsystems through the ports.
    ImagesPanel(const images::ImagesControls& controls, images::ImagesData data, QWidget& window,
                QTabWidget& pages, images::SaveNeighbours& ports, images::GalleryNeighbours& galleryNeighbours,
                images::TransmitGalleryNeighbours& transmitGalleryNeighbours);
    ImagesPanel(const ImagesPanel&) = delete;
    ImagesPanel& operator=(const ImagesPanel&) = delete;

    const images::ImagesControls& controls() const { return controls_; }

    // ---- The parts: saving and its settings, and the received picture's view with Copy and Clear.
    images::SaveControl& save() { return save_; }
    images::ReceivedImageControl& receivedImage() { return receivedImage_; }
    // Saving the received picture (the status poll's automatic save, the image-host upload's).
    images::ReceivedImageSaver& saver() { return save_.saver(); }

    // RxGalleryContainerControl1
    void RxGalleryContainerControl1_Open();

    // ---- The poll's steps after the status display: the gallery's picture count, the received
    // picture's repaint, the JPEG quality field (for JPEG only), the gallery's current file name and
    // the countdown of the switch to the gallery page. The engine may be drawing the received
    // picture while a reception is in progress.
    void pollDisplays(bool engineMayBeDrawing);

    // ---- Menu action "Save Received Image": presses the "Save Image" button (true: handled).
    bool _FileSaveReceivedImage_Action();

    // ---- What the receive side reports (the station passes it on), and what follows here.
    // The engine waits for a VIS code.
    void waitingForVis() { gallerySwitch_.waitingForVis(); }
    // Lines of a picture arrive: the "Receive" page may come forward.
    void receivingLines();
    // A picture was received to its end: the automatic save, then the switch to the gallery.
    void pictureFinished();
    // A reception ended without a picture to save (aborted for noise, or stopped by the user): the
    // switch to the gallery.
    void receptionEnded() { gallerySwitch_.receptionEnded(); }
    // The automatic switch between the "Receive" and "Rx Gallery" pages.
    images::GallerySwitch& gallerySwitch() { return gallerySwitch_; }
    // The received gallery's current picture (RxGalleryContainerControl1's imageFileToDisplay), when
    // it has one.
    std::optional<QFileInfo> RxGalleryImageFileToDisplay() const;
    // The received gallery's entry for a newly saved picture.
    void AddNewFile(const QFileInfo& file);

    // ---- Services the main window's opening and menus call.
    // The main window's gallery commands: categories, folders, archive and delete-all.
    images::GalleryCommands& gallery() { return gallery_; }
    // The opening's step for the saving settings: automatic saving, the save format and the JPEG
    // quality, each through its control.
    void openStoredSettings(const ImagesSettings& settings);
    // Whether the newest loader of the main window's gallery (RxGalleryContainerControl1's
    // loadPicsThread) has finished; none while that gallery has no loader.
    std::optional<bool> galleryLoaderDone() const;
    // The File and Edit menus' received-image and gallery commands, as the station binds them (the
    // auto-switch item is bound by the station, which keeps its check mark).
    MenuHandlers menuHandlers();
    // Toggles prefsAutoSwitchGalleryReceive; the new setting, for the item's check mark.
    bool _EditAutoSwitchToFromGallery_Action();

private:
    void connectControls();
    void showPage(images::GallerySwitch::Page page);

    images::ImagesControls controls_;
    images::ImagesData data_;
    QTabWidget& pages_;
    images::SaveControl save_;
    images::ReceivedImageControl receivedImage_;
    images::GalleryCommands gallery_;
    images::GallerySwitch gallerySwitch_;
};
