#include "EditorHandlers.h"

#include "ui/Window1.h"

// The canvas shows no tooltip: entering and leaving it do nothing.
void EditorHandlers::EditCanvas_MouseExit() {}
void EditorHandlers::EditCanvas_MouseEnter() {}
bool EditorHandlers::EditCanvas_MouseWheel(int, int, int, int) {
    return false;
}
void EditorHandlers::EditCanvas_DropObject(const QMimeData&, int) {}
void EditorHandlers::LoadBackgroundBevelButton_Action() {}
void EditorHandlers::LoadBackgroundBevelButton_MouseEnter() {
    showToolTipOf(window.LoadBackgroundBevelButton);
}
void EditorHandlers::LoadBackgroundBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::CopyReceivedBevelButton_Action() {}
void EditorHandlers::CopyReceivedBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::CopyReceivedBevelButton_MouseEnter() {
    showToolTipOf(window.CopyReceivedBevelButton);
}
void EditorHandlers::ClipboardBackgroundBevelButton_Action() {}
void EditorHandlers::ClipboardBackgroundBevelButton_MouseEnter() {
    showToolTipOf(window.ClipboardBackgroundBevelButton);
}
void EditorHandlers::ClipboardBackgroundBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::MakeTxImageBevelButton_Action() {}
void EditorHandlers::MakeTxImageBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::MakeTxImageBevelButton_MouseEnter() {
    showToolTipOf(window.MakeTxImageBevelButton);
}
void EditorHandlers::LoadImageBevelButton_Action() {}
void EditorHandlers::LoadImageBevelButton_MouseEnter() {
    showToolTipOf(window.LoadImageBevelButton);
}
void EditorHandlers::LoadImageBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::AddTextBevelButton_Action() {}
void EditorHandlers::AddTextBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::AddTextBevelButton_MouseEnter() {
    showToolTipOf(window.AddTextBevelButton);
}
void EditorHandlers::FontsPopupMenu_Open() {}
void EditorHandlers::FontsPopupMenu_Change() {}
void EditorHandlers::FontsPopupMenu_MouseExit() {
    hideToolTip();
}
void EditorHandlers::FontsPopupMenu_MouseEnter() {
    showToolTipOf(window.FontsPopupMenu);
}
void EditorHandlers::FontSizeComboBox_Open() {}
void EditorHandlers::FontSizeComboBox_Change() {}
void EditorHandlers::FontSizeComboBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::FontSizeComboBox_MouseEnter() {
    showToolTipOf(window.FontSizeComboBox);
}
void EditorHandlers::Label16_Open() {}
void EditorHandlers::BoldCheckBox_Action() {}
void EditorHandlers::BoldCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::BoldCheckBox_MouseEnter() {
    showToolTipOf(window.BoldCheckBox);
}
void EditorHandlers::ItalicCheckBox_Action() {}
void EditorHandlers::ItalicCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::ItalicCheckBox_MouseEnter() {
    showToolTipOf(window.ItalicCheckBox);
}
void EditorHandlers::UnderlineCheckBox_Action() {}
void EditorHandlers::UnderlineCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::UnderlineCheckBox_MouseEnter() {
    showToolTipOf(window.UnderlineCheckBox);
}
bool EditorHandlers::ColorPickerCanvas_MouseDown(int, int) {
    return false;
}
void EditorHandlers::ColorPickerCanvas_Paint(QPainter&, const QRegion&) {}
void EditorHandlers::ColorPickerCanvas_MouseExit() {
    hideToolTip();
}
void EditorHandlers::ColorPickerCanvas_MouseEnter() {
    showToolTipOf(window.ColorPickerCanvas);
}
void EditorHandlers::backgroundColorBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::backgroundColorBevelButton_MouseEnter() {
    showToolTipOf(window.backgroundColorBevelButton);
}
void EditorHandlers::backgroundColorBevelButton_Action() {}
void EditorHandlers::SaveEditImageAsJpegBevelButton_MouseEnter() {
    showToolTipOf(window.SaveEditImageAsJpegBevelButton);
}
void EditorHandlers::SaveEditImageAsJpegBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::SaveEditImageAsJpegBevelButton_Action() {}
void EditorHandlers::SaveEditImageAsPngBevelButton_MouseEnter() {
    showToolTipOf(window.SaveEditImageAsPngBevelButton);
}
void EditorHandlers::SaveEditImageAsPngBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::SaveEditImageAsPngBevelButton_Action() {}
void EditorHandlers::ClipboardImageBevelButton_MouseEnter() {
    showToolTipOf(window.ClipboardImageBevelButton);
}
void EditorHandlers::ClipboardImageBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::ClipboardImageBevelButton_Action() {}
void EditorHandlers::SendHeaderCheckBox_Action() {}
void EditorHandlers::SendHeaderCheckBox_MouseEnter() {
    showToolTipOf(window.SendHeaderCheckBox);
}
void EditorHandlers::SendHeaderCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::SendHeaderCheckBox_Open() {}
bool EditorHandlers::headerColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorHandlers::headerColorCanvas_MouseEnter() {
    showToolTipOf(window.headerColorCanvas);
}
void EditorHandlers::headerColorCanvas_MouseExit() {
    hideToolTip();
}
void EditorHandlers::headerColorCanvas_Paint(QPainter&, const QRegion&) {}
bool EditorHandlers::headerTextColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorHandlers::headerTextColorCanvas_MouseEnter() {
    showToolTipOf(window.headerTextColorCanvas);
}
void EditorHandlers::headerTextColorCanvas_MouseExit() {
    hideToolTip();
}
void EditorHandlers::headerTextColorCanvas_Paint(QPainter&, const QRegion&) {}
void EditorHandlers::headerGradientCheckBox_Action() {}
void EditorHandlers::headerGradientCheckBox_MouseEnter() {
    showToolTipOf(window.headerGradientCheckBox);
}
void EditorHandlers::headerGradientCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::headerGradientCheckBox_Open() {}
void EditorHandlers::headerTextTextField_MouseEnter() {
    showToolTipOf(window.headerTextTextField);
}
void EditorHandlers::headerTextTextField_MouseExit() {
    hideToolTip();
}
void EditorHandlers::headerTextTextField_TextChange() {}
void EditorHandlers::headerTextTextField_Open() {}
void EditorHandlers::SaveObjectsBevelButton_Action() {}
void EditorHandlers::SaveObjectsBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::SaveObjectsBevelButton_MouseEnter() {
    showToolTipOf(window.SaveObjectsBevelButton);
}
void EditorHandlers::LoadObjectsBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::LoadObjectsBevelButton_MouseEnter() {
    showToolTipOf(window.LoadObjectsBevelButton);
}
void EditorHandlers::LoadObjectsBevelButton_Action() {}
void EditorHandlers::OutlineCheckBox_Action() {}
void EditorHandlers::OutlineCheckBox_MouseEnter() {
    showToolTipOf(window.OutlineCheckBox);
}
void EditorHandlers::OutlineCheckBox_MouseExit() {
    hideToolTip();
}
void EditorHandlers::BevelButtonDeleteAllObjects_Action() {}
void EditorHandlers::BevelButtonDeleteAllObjects_MouseExit() {
    hideToolTip();
}
void EditorHandlers::BevelButtonDeleteAllObjects_MouseEnter() {
    showToolTipOf(window.BevelButtonDeleteAllObjects);
}
void EditorHandlers::TextFieldToCall_MouseExit() {
    hideToolTip();
}
void EditorHandlers::TextFieldToCall_MouseEnter() {
    showToolTipOf(window.TextFieldToCall);
}
void EditorHandlers::AddToCallTextBevelButton_Action() {}
void EditorHandlers::AddToCallTextBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::AddToCallTextBevelButton_MouseEnter() {
    showToolTipOf(window.AddToCallTextBevelButton);
}
void EditorHandlers::AddCallTextBevelButton_Action() {}
void EditorHandlers::AddCallTextBevelButton_MouseExit() {
    hideToolTip();
}
void EditorHandlers::AddCallTextBevelButton_MouseEnter() {
    showToolTipOf(window.AddCallTextBevelButton);
}
void EditorHandlers::BevelButtonSetFonts_Action() {}
void EditorHandlers::BevelButtonSetFonts_MouseExit() {
    hideToolTip();
}
void EditorHandlers::BevelButtonSetFonts_MouseEnter() {
    showToolTipOf(window.BevelButtonSetFonts);
}

// Until the transmit image editor work fills these in, the editor has no objects.
bool EditorHandlers::hasEditingPic() const {
    return false;
}
bool EditorHandlers::editingPicIsText() const {
    return false;
}
void EditorHandlers::TabToNextObject() {}
void EditorHandlers::keystrokeToEditingPic(const QString&) {}
void EditorHandlers::_EditCut_Action() {}
