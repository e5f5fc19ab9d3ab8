#include "images/panel/SaveControl.h"

#include "app/App.h"
#include "app/core/NumberFormat.h"
#include "widgets/ControlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace images {

void SaveControl::AutoSaveCheckBox_Action() {
    App::instance()->prefsAutoSave = controls_.AutoSaveCheckBox->isChecked();
}

void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Open() {
    ControlValue::setChecked(controls_.AddTimestampedInfoSavedImagesCheckBox,
                             App::instance()->prefsAddInfoUnderSavedImage);
}

void SaveControl::AddTimestampedInfoSavedImagesCheckBox_Action() {
    App::instance()->prefsAddInfoUnderSavedImage =
        controls_.AddTimestampedInfoSavedImagesCheckBox->isChecked();
}

void SaveControl::SaveFormatPopupMenu_Change() {
    App::instance()->prefsSaveFormat = controls_.SaveFormatPopupMenu->currentIndex();
}

void SaveControl::JpegQualityTextField_TextChange() {
    // Stored as typed (only shown again at the next start); the save reads the field itself.
    App::instance()->prefsJpegQuality = TextToInteger(controls_.JpegQualityTextField->text());
}

} // namespace images
