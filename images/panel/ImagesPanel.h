// The received-images panel: the received picture's view with its drag-out, Copy, Clear and Save,
// the save settings, the received gallery's labels and the automatic switch to the gallery page,
// and the received-image commands of the File and Edit menus.
//
// It connects its own controls. Each handler method is named after its control and event; the view,
// the actions and saving hand their work to the parts beside it, and the gallery handlers do nothing
// until the gallery work fills them in.
#pragma once

#include "images/ReceivedImageSaver.h"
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

struct AppSettings;

class QPainter;
class QRegion;
class QTabWidget;
class QWidget;

class ImagesPanel {
public:
    // The panel brings the window's pages forward (pages) and drags the picture out of the window;
    // saving reaches the other subsystems through the ports.
    ImagesPanel(const images::ImagesControls& controls, QWidget& window, QTabWidget& pages,
                images::SaveNeighbours& ports);
    ImagesPanel(const ImagesPanel&) = delete;
    ImagesPanel& operator=(const ImagesPanel&) = delete;

    const images::ImagesControls& controls() const { return controls_; }

    // AutoSaveCheckBox
    void AutoSaveCheckBox_Action();

    // SaveImagePushButton
    void SaveImagePushButton_Action();

    // SstvImageCanvas
    void SstvImageCanvas_Paint(QPainter& g, const QRegion& areas);
    bool SstvImageCanvas_MouseDown(int x, int y);

    // AddTimestampedInfoSavedImagesCheckBox
    void AddTimestampedInfoSavedImagesCheckBox_Open();
    void AddTimestampedInfoSavedImagesCheckBox_Action();

    // RxGalleryContainerControl1
    void RxGalleryContainerControl1_Open();

    // PushButtonCopyImage
    void PushButtonCopyImage_Action();

    // JpegQualityTextField
    void JpegQualityTextField_TextChange();

    // SaveFormatPopupMenu
    void SaveFormatPopupMenu_Change();

    // PushButtonClear
    void PushButtonClear_Action();

    // ---- The poll's steps after the status display: the gallery's picture count, the received
    // picture's repaint, the JPEG quality field (for JPEG only), the gallery's current file name and
    // the countdown of the switch to the gallery page.
    void pollDisplays();

    // ---- Menu actions of the received image (true: handled). Save Received Image presses the
    // "Save Image" button; Copy Image and Clear Image do what the Copy and Clear buttons do.
    bool _FileSaveReceivedImage_Action();
    bool _EditCopyImage_Action();
    bool _EditClearImage_Action();

    // ---- Saving the received picture.
    // Saves the received picture named after its recorded start (and sets the recorded start back
    // to 0), into the save folder under a name no file holds, then adds it to the gallery and sends
    // "SAVEIMAGE " with its path. A save that did not happen is reported: for the status poll's
    // automatic save (the default) in the Receive page's note line and the diagnostic log, for a
    // manual save in a message box.
    images::SaveOutcome
    SaveCurrentSstvImageWithTimestampFilename(images::SaveTrigger trigger = images::SaveTrigger::Automatic);
    // Writes the received picture (with the information strip when the text is not empty) to the
    // file, replacing it, as JPEG at the quality field's value or PNG by the name, and runs the
    // upload step for a written file. The image-host upload calls it with its temporary
    // "sstv_image.jpg" and no text, and must look at the outcome before uploading.
    images::SaveOutcome SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText);
    images::SaveOutcome SavePicture(const QImage& picture, const QFileInfo& file);

    // ---- The automatic switch to the gallery.
    // Kind 1 brings the "Receive" page forward while autoSwitchGalleryReceiveFlag is set and clears
    // the flag; kind 2 sets autoSwitchGalleryReceiveTimer to 12 (the poll runs it down and brings
    // "Rx Gallery" forward at 0). Other kinds do nothing.
    void AutoSwitchGalleryReceive(std::int64_t kind);
    // Set by the receive status display while the engine waits for a VIS code.
    bool autoSwitchGalleryReceiveFlag = false;
    // Ticks until "Rx Gallery" comes forward; 0 when no switch is due.
    std::int64_t autoSwitchGalleryReceiveTimer = 0;
    // The received gallery's current picture (RxGalleryContainerControl1's imageFileToDisplay), when
    // it has one.
    std::optional<QFileInfo> RxGalleryImageFileToDisplay() const;
    // The received gallery's entry for a newly saved picture.
    void AddNewFile(const QFileInfo& file);

    // ---- Services the main window's opening and menus call; the received images and galleries
    // work fills them in.
    // The opening's step for the saving settings: automatic saving, the save format and the JPEG
    // quality, each through its control.
    void openStoredSettings(const AppSettings& settings);
    // Empties and rebuilds the "Set Gallery Category" submenu from the categories folder.
    void CreateCategoryMenuItems();
    // Whether the newest loader of the main window's gallery (RxGalleryContainerControl1's
    // loadPicsThread) has finished; none while that gallery has no loader.
    std::optional<bool> galleryLoaderDone() const;
    // The File and Edit menus' received-image and gallery commands, as the station binds them (the
    // auto-switch item is bound by the station, which keeps its check mark).
    MenuHandlers menuHandlers();
    void _FileSetImageSaveDirectory_Action();
    void _FileSetGalleryDirectory_Action();
    void _FileSetCategoriesDirectory_Action();
    void _FileArchiveSavedImages_Action();
    void _FileSetTransmitImageDirectory_Action();
    void _EditRefreshGalleryImages_Action();
    void _EditDeleteAllSavedImages_Action();
    // Toggles prefsAutoSwitchGalleryReceive; the new setting, for the item's check mark.
    bool _EditAutoSwitchToFromGallery_Action();

private:
    void connectControls();

    images::ImagesControls controls_;
    QTabWidget& pages_;
    images::SaveControl save_;
    images::ReceivedImageControl receivedImage_;
};
