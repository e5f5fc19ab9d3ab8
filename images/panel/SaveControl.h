// Saving the received picture from the main window: the save settings' controls, the "Save Image"
// button, the timestamped save that the status poll asks for, and the two steps under it.
#pragma once

#include "images/ReceivedImageSaver.h"
#include "images/panel/ImagesControls.h"

namespace images {

class SaveControl {
public:
    SaveControl(const ImagesControls& controls, SaveNeighbours& neighbours)
        : controls_(controls), saver_(neighbours) {}

    // ---- The settings' controls write their settings.
    void AutoSaveCheckBox_Action();
    void AddTimestampedInfoSavedImagesCheckBox_Open();
    void AddTimestampedInfoSavedImagesCheckBox_Action();
    void SaveFormatPopupMenu_Change();
    void JpegQualityTextField_TextChange();

    // ---- Saving
    SaveOutcome SaveCurrentSstvImageWithTimestampFilename(SaveTrigger trigger) {
        return saver_.SaveCurrentSstvImageWithTimestampFilename(trigger);
    }
    SaveOutcome SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) {
        return saver_.SaveCurrentSstvImage(file, informationText);
    }
    SaveOutcome SavePicture(const QImage& picture, const QFileInfo& file) {
        return saver_.SavePicture(picture, file);
    }

private:
    const ImagesControls& controls_;
    ReceivedImageSaver saver_;
};

} // namespace images
