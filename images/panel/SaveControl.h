// Saving the received picture from the main window: the save settings' controls, the "Save Image"
// button, the timestamped save that the status poll asks for, and the two steps under it.
#pragma once

#include "images/ReceivedImageSaver.h"
#include "images/panel/ImagesControls.h"

namespace images {

class SaveControl {
public:
    // Connects the save settings and "Save Image" to the handlers below; the settings' controls
    // write the images settings. receiveSettings: receive's noise rules for saving, read only.
    SaveControl(const ImagesControls& controls, ImagesSettings& settings,
                const ReceiveSettings& receiveSettings, SaveNeighbours& neighbours);

    // "Save Image" saves the received picture now; a failure shows in a message box.
    void SaveImagePushButton_Action();

    // ---- The settings' controls write their settings.
    void AutoSaveCheckBox_Action();
    void AddTimestampedInfoSavedImagesCheckBox_Open();
    void AddTimestampedInfoSavedImagesCheckBox_Action();
    void SaveFormatPopupMenu_Change();
    void JpegQualityTextField_TextChange();

    // ---- Saving the received picture.
    ReceivedImageSaver& saver() { return saver_; }

private:
    const ImagesControls& controls_;
    ImagesSettings& settings_;
    ReceivedImageSaver saver_;
};

} // namespace images
