// Handlers of received images and galleries: saving, copying, clearing and painting the received image, the
// save settings and the received gallery.
//
// Each method is the handler of one control event, named after the control and the event. The
// tooltip handlers are complete; the others are wired and do nothing until the received images and galleries
// work fills them in (and moves this class into images/).
#pragma once

#include "WindowHandlers.h"

#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <optional>

class QPainter;
class QRegion;

class ImageHandlers : public WindowHandlers {
public:
    using WindowHandlers::WindowHandlers;

    // AutoSaveCheckBox
    void AutoSaveCheckBox_Action();
    void AutoSaveCheckBox_MouseEnter();
    void AutoSaveCheckBox_MouseExit();

    // SaveImagePushButton
    void SaveImagePushButton_Action();
    void SaveImagePushButton_MouseEnter();
    void SaveImagePushButton_MouseExit();

    // SstvImageCanvas
    void SstvImageCanvas_Paint(QPainter& g, const QRegion& areas);
    void SstvImageCanvas_MouseEnter();
    void SstvImageCanvas_MouseExit();
    bool SstvImageCanvas_MouseDown(int x, int y);

    // AddTimestampedInfoSavedImagesCheckBox
    void AddTimestampedInfoSavedImagesCheckBox_Open();
    void AddTimestampedInfoSavedImagesCheckBox_Action();
    void AddTimestampedInfoSavedImagesCheckBox_MouseEnter();
    void AddTimestampedInfoSavedImagesCheckBox_MouseExit();

    // RxGalleryContainerControl1
    void RxGalleryContainerControl1_Open();

    // PushButtonCopyImage
    void PushButtonCopyImage_Action();
    void PushButtonCopyImage_MouseExit();
    void PushButtonCopyImage_MouseEnter();

    // JpegQualityTextField
    void JpegQualityTextField_TextChange();
    void JpegQualityTextField_MouseEnter();
    void JpegQualityTextField_MouseExit();

    // SaveFormatPopupMenu
    void SaveFormatPopupMenu_Change();
    void SaveFormatPopupMenu_MouseEnter();
    void SaveFormatPopupMenu_MouseExit();

    // PushButtonClear
    void PushButtonClear_MouseExit();
    void PushButtonClear_MouseEnter();
    void PushButtonClear_Action();

    // ---- Services the receive control calls; the received images and galleries work fills them in.
    // Saves the received picture under its start time and sets the window's imageStartTimestamp
    // back to 0.
    void SaveCurrentSstvImageWithTimestampFilename();
    // Kind 1 brings the "Receive" page forward while autoSwitchGalleryReceiveFlag is set and clears
    // the flag; kind 2 sets the window's autoSwitchGalleryReceiveTimer to 12.
    void AutoSwitchGalleryReceive(std::int64_t kind);
    // Set by the receive status display while the engine waits for a VIS code.
    bool autoSwitchGalleryReceiveFlag = false;
    // The received gallery's current picture (RxGalleryContainerControl1's imageFileToDisplay), when
    // it has one.
    std::optional<QFileInfo> RxGalleryImageFileToDisplay() const;

    // ---- Services the main window's opening and menus call; the received images and galleries
    // work fills them in.
    // Empties and rebuilds the "Set Gallery Category" submenu from the categories folder.
    void CreateCategoryMenuItems();
    // Whether the newest loader of the main window's gallery (RxGalleryContainerControl1's
    // loadPicsThread) has finished; none while that gallery has no loader.
    std::optional<bool> galleryLoaderDone() const;
    // Menu actions of the File and Edit menus.
    void _FileSetImageSaveDirectory_Action();
    void _FileSetGalleryDirectory_Action();
    void _FileSetCategoriesDirectory_Action();
    void _FileArchiveSavedImages_Action();
    void _FileSetTransmitImageDirectory_Action();
    void _EditRefreshGalleryImages_Action();
    void _EditDeleteAllSavedImages_Action();
    // Toggles prefsAutoSwitchGalleryReceive and the item's check mark.
    void _EditAutoSwitchToFromGallery_Action();
};
