/*
 * Binds the window's image controls to the parts that save, show and list received pictures, and
 * passes reception events on to the automatic page switch. Pages come forward by two paths: at
 * once when picture lines arrive, and from the regular poll when the switch's countdown is due.
 * The settings and the gallery list are shared by reference with the parts, so a change made
 * through a menu command is what the next poll or save works with. The gallery's own view holds
 * the current file and the loader, which are read from there each time and not copied here.
 */
#include "images/panel/ImagesPanel.h"

#include "common/ImagesSettings.h"
#include "images/gallery/GalleryList.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "widgets/Canvas.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"
#include "widgets/StoredValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Tab positions count from zero, so 4 is the fifth tab. They must match the order of the window's
// tabs, as nothing here looks a page up by its title.
constexpr int kReceivePage = 0;
constexpr int kRxGalleryPage = 4;
constexpr int kJpegRow = 0; // "JPG" in the save format menu
} // namespace

// The parts are built from the member controls_, which is declared ahead of them and so is already
// filled; moving it below them in the class would hand them an unbuilt object.
ImagesPanel::ImagesPanel(const images::ImagesControls& controls, images::ImagesData data, QWidget& window,
                         QTabWidget& pages, images::SaveNeighbours& ports,
                         images::GalleryNeighbours& galleryNeighbours,
                         images::TransmitGalleryNeighbours& transmitGalleryNeighbours)
    : controls_(controls), data_(data), pages_(pages),
      save_(controls_, data.settings, data.receiveSettings, ports),
      receivedImage_(controls_, window, data.receiveBitmap, ports),
      gallery_(*controls.RxGalleryContainerControl1, data.gallery, data.settings, galleryNeighbours),
      gallerySwitch_(data.settings) {
    // Both views are attached before the open handler is connected, so the load that handler
    // starts meets a view that already has its list and settings.
    controls_.RxGalleryContainerControl1->attach(data.gallery, data.settings, galleryNeighbours);
    controls_.TXGalleryContainerControl1->attach(data.settings, transmitGalleryNeighbours);
    connectControls();
}

void ImagesPanel::connectControls() {
    wire(controls_.RxGalleryContainerControl1).open(*this, &ImagesPanel::RxGalleryContainerControl1_Open);
}

// The main window's gallery loads the save folder as the window opens.
void ImagesPanel::RxGalleryContainerControl1_Open() {
    controls_.RxGalleryContainerControl1->EnableNewFileChecking();
}

void ImagesPanel::pollDisplays(bool engineMayBeDrawing) {
    const images::ImagesControls& w = controls_;
    // 5.
    w.LabelNumGalleryImages->setText(QString::number(data_.gallery.count()) + QStringLiteral(" images"));

    // 6. Only when there is something new to show.
    receivedImage_.repaintWhenChanged(engineMayBeDrawing);

    // 7. The quality applies to JPEG only.
    const bool jpeg = w.SaveFormatPopupMenu->currentIndex() == kJpegRow;
    // With no row chosen the index is -1, which counts as not JPEG and greys both controls.
    w.LabelJpegQuality->setEnabled(jpeg);
    w.JpegQualityTextField->setEnabled(jpeg);

    // 8. The main window makes no CI-V radio object, so there is no radio link to poll.

    // 9. The name follows the gallery: with no picture shown it is the design's "-", never the name
    // of a picture the gallery no longer shows.
    const std::optional<QFileInfo> file = RxGalleryImageFileToDisplay();
    w.LabelGalleryFilename->setText(file ? file->fileName() : QStringLiteral("-"));

    // 10. A countdown armed by this tick's status display is lowered in this same tick.
    showPage(gallerySwitch_.tick());
}

bool ImagesPanel::_FileSaveReceivedImage_Action() {
    // Saving by menu goes through the button, so both take the same path.
    ControlValue::push(controls_.SaveImagePushButton);
    return true;
}

void ImagesPanel::receivingLines() {
    showPage(gallerySwitch_.receivingLines());
}

// The save call comes before the switch hears of the ending. No page changes here: that waits for
// a tick in pollDisplays, whereas receivingLines acts on the switch's answer at once.
void ImagesPanel::pictureFinished() {
    save_.saver().saveFinishedPicture();
    gallerySwitch_.receptionEnded();
}

void ImagesPanel::showPage(images::GallerySwitch::Page page) {
    switch (page) {
    case images::GallerySwitch::Page::Receive:
        pages_.setCurrentIndex(kReceivePage);
        break;
    case images::GallerySwitch::Page::RxGallery:
        pages_.setCurrentIndex(kRxGalleryPage);
        break;
    // None leaves whichever page the user has open, which lets callers pass on every answer of the
    // switch unchecked.
    case images::GallerySwitch::Page::None:
        break;
    }
}

std::optional<QFileInfo> ImagesPanel::RxGalleryImageFileToDisplay() const {
    return controls_.RxGalleryContainerControl1->imageFileToDisplay;
}

void ImagesPanel::AddNewFile(const QFileInfo& file) {
    controls_.RxGalleryContainerControl1->AddNewFile(file);
}

// There are three answers, so test for a value first: an optional holding false (still loading) is
// itself true in a condition.
std::optional<bool> ImagesPanel::galleryLoaderDone() const {
    const auto& loader = controls_.RxGalleryContainerControl1->loadPicsThread;
    if (!loader) {
        return std::nullopt;
    }
    return loader->loadPicsThreadDone();
}

// Reads the settings passed in, not data_.settings, and fills the controls only.
void ImagesPanel::openStoredSettings(const ImagesSettings& a) {
    using namespace stored_value;
    ControlValue::setChecked(controls_.AutoSaveCheckBox, a.prefsAutoSave);
    setStoredRow(controls_.SaveFormatPopupMenu, a.prefsSaveFormat);
    setStoredText(controls_.JpegQualityTextField, integerAsText(a.prefsJpegQuality));
}

MenuHandlers ImagesPanel::menuHandlers() {
    using P = ImagesPanel;
    using G = images::GalleryCommands;
    // Each name is tied to the object that does the work: folder, archive, refresh and delete
    // commands to gallery_, copy and clear to receivedImage_, and only saving to the panel.
    return {
        menuItem("FileSetImageSaveDirectory", gallery_, &G::_FileSetImageSaveDirectory_Action),
        menuItem("FileSetGalleryDirectory", gallery_, &G::_FileSetGalleryDirectory_Action),
        menuItem("FileSetCategoriesDirectory", gallery_, &G::_FileSetCategoriesDirectory_Action),
        menuItem("FileArchiveSavedImages", gallery_, &G::_FileArchiveSavedImages_Action),
        menuItem("FileSetTransmitImageDirectory", gallery_, &G::_FileSetTransmitImageDirectory_Action),
        menuItem("FileSaveReceivedImage", *this, &P::_FileSaveReceivedImage_Action),
        menuItem("EditCopyImage", receivedImage_, &images::ReceivedImageControl::PushButtonCopyImage_Action),
        menuItem("EditRefreshGalleryImages", gallery_, &G::_EditRefreshGalleryImages_Action),
        menuItem("EditDeleteAllSavedImages", gallery_, &G::_EditDeleteAllSavedImages_Action),
        menuItem("EditClearImage", receivedImage_, &images::ReceivedImageControl::PushButtonClear_Action),
    };
}

bool ImagesPanel::_EditAutoSwitchToFromGallery_Action() {
    ImagesSettings& settings = data_.settings;
    settings.prefsAutoSwitchGalleryReceive = !settings.prefsAutoSwitchGalleryReceive;
    // Read after the flip, so turning the switch on returns true.
    return settings.prefsAutoSwitchGalleryReceive;
}
