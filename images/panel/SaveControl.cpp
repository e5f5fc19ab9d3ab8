/*
 * Writes changes of the save controls into the images settings and starts a manual save when the
 * save button is pressed. The constructor gives the saver the same settings object that the
 * handlers write, then connects the widgets. The timestamp box is also filled from its setting
 * when it opens.
 */
#include "images/panel/SaveControl.h"

#include "common/ImagesSettings.h"
#include "common/NumberFormat.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace images {

// Controls and settings are held by reference, so both must outlive this object.
SaveControl::SaveControl(const ImagesControls& controls, ImagesSettings& settings,
                         const ReceiveSettings& receiveSettings, SaveNeighbours& neighbours)
    : controls_(controls), settings_(settings), saver_(neighbours, settings, receiveSettings) {
    const ImagesControls& c = controls_;
    wire(c.AutoSaveCheckBox).action(*this, &SaveControl::AutoSaveCheckBox_Action);
    wire(c.SaveImagePushButton).action(*this, &SaveControl::SaveImagePushButton_Action);
    wire(c.AddTimestampedInfoSavedImagesCheckBox)
        .open(*this, &SaveControl::AddTimestampedInfoSavedImagesCheckBox_Open)
        .action(*this, &SaveControl::AddTimestampedInfoSavedImagesCheckBox_Action);
    wire(c.JpegQualityTextField).textChange(*this, &SaveControl::JpegQualityTextField_TextChange);
    wire(c.SaveFormatPopupMenu).change(*this, &SaveControl::SaveFormatPopupMenu_Change);
}

void SaveControl::SaveImagePushButton_Action() {
    saver_.SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual);
}

void SaveControl::AutoSaveCheckBox_Action() {
    settings_.prefsAutoSave = controls_.AutoSaveCheckBox->isChecked();
}

// The reverse of the action handler below: the stored setting goes into the box.
void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Open() {
    ControlValue::setChecked(controls_.AddTimestampedInfoSavedImagesCheckBox,
                             settings_.prefsAddInfoUnderSavedImage);
}

void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Action() {
    settings_.prefsAddInfoUnderSavedImage = controls_.AddTimestampedInfoSavedImagesCheckBox->isChecked();
}

void SaveControl::SaveFormatPopupMenu_Change() {
    // The entry's position is stored, counted from 0, so reordering the menu would change what a
    // saved value means. With no entry chosen Qt gives -1.
    settings_.prefsSaveFormat = controls_.SaveFormatPopupMenu->currentIndex();
}

void SaveControl::JpegQualityTextField_TextChange() {
    // Stored as typed (only shown again at the next start); the save reads the field itself.
    settings_.prefsJpegQuality = TextToInteger(controls_.JpegQualityTextField->text());
}

} // namespace images
