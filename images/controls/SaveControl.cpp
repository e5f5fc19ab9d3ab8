/*
 * Copies the save options between the main window's controls and the application's preferences,
 * one way per handler: an Action or Change handler stores what the control shows, the Open handler
 * sets the control from the stored value.
 */
#include "images/controls/SaveControl.h"

#include "app/App.h"
#include "app/core/NumberFormat.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"

namespace images {

void SaveControl::AutoSaveCheckBox_Action() {
    App::instance()->prefsAutoSave = window_.AutoSaveCheckBox->isChecked();
}

void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Open() {
    ControlValue::setChecked(window_.AddTimestampedInfoSavedImagesCheckBox,
                             App::instance()->prefsAddInfoUnderSavedImage);
}

void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Action() {
    App::instance()->prefsAddInfoUnderSavedImage = window_.AddTimestampedInfoSavedImagesCheckBox->isChecked();
}

// The preference is the entry's position in the menu, so reordering the entries would change what
// a stored value selects.
void SaveControl::SaveFormatPopupMenu_Change() {
    App::instance()->prefsSaveFormat = window_.SaveFormatPopupMenu->currentIndex();
}

void SaveControl::JpegQualityTextField_TextChange() {
    // Stored as typed (only shown again at the next start); the save reads the field itself.
    App::instance()->prefsJpegQuality = TextToInteger(window_.JpegQualityTextField->text());
}

} // namespace images
