/*
 * Answers the editor page's control events, and the menu and key services, without changing
 * anything: each body is empty or returns a constant false. No call reads its arguments, touches
 * the window or leaves state behind, so the handlers can run in any order and any number of times.
 * Both selection queries agree on false, which matches cut, Tab and keystrokes having no object to
 * act on.
 */
#include "EditorHandlers.h"

#include "ui/Window1.h"

// The canvas shows no tooltip: entering and leaving it do nothing.
void EditorHandlers::EditCanvas_MouseExit() {}
void EditorHandlers::EditCanvas_MouseEnter() {}
// The four values stay unnamed because none is read: a wheel step of any size or direction gets
// the same false.
bool EditorHandlers::EditCanvas_MouseWheel(int, int, int, int) {
    return false;
}
// The dropped data is only borrowed for the call; no reference to it is kept.
void EditorHandlers::EditCanvas_DropObject(const QMimeData&, int) {}
void EditorHandlers::LoadBackgroundBevelButton_Action() {}
void EditorHandlers::CopyReceivedBevelButton_Action() {}
void EditorHandlers::ClipboardBackgroundBevelButton_Action() {}
void EditorHandlers::MakeTxImageBevelButton_Action() {}
void EditorHandlers::LoadImageBevelButton_Action() {}
void EditorHandlers::AddTextBevelButton_Action() {}
void EditorHandlers::FontsPopupMenu_Open() {}
void EditorHandlers::FontsPopupMenu_Change() {}
void EditorHandlers::FontSizeComboBox_Open() {}
void EditorHandlers::FontSizeComboBox_Change() {}
void EditorHandlers::Label16_Open() {}
void EditorHandlers::BoldCheckBox_Action() {}
void EditorHandlers::ItalicCheckBox_Action() {}
void EditorHandlers::UnderlineCheckBox_Action() {}
bool EditorHandlers::ColorPickerCanvas_MouseDown(int, int) {
    return false;
}
// Draws nothing and hands the painter back with its state unchanged, whatever region is asked for.
void EditorHandlers::ColorPickerCanvas_Paint(QPainter&, const QRegion&) {}
void EditorHandlers::backgroundColorBevelButton_Action() {}
void EditorHandlers::SaveEditImageAsJpegBevelButton_Action() {}
void EditorHandlers::SaveEditImageAsPngBevelButton_Action() {}
void EditorHandlers::ClipboardImageBevelButton_Action() {}
void EditorHandlers::SendHeaderCheckBox_Action() {}
void EditorHandlers::SendHeaderCheckBox_Open() {}
bool EditorHandlers::headerColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorHandlers::headerColorCanvas_Paint(QPainter&, const QRegion&) {}
bool EditorHandlers::headerTextColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorHandlers::headerTextColorCanvas_Paint(QPainter&, const QRegion&) {}
void EditorHandlers::headerGradientCheckBox_Action() {}
void EditorHandlers::headerGradientCheckBox_Open() {}
void EditorHandlers::headerTextTextField_TextChange() {}
void EditorHandlers::headerTextTextField_Open() {}
void EditorHandlers::SaveObjectsBevelButton_Action() {}
void EditorHandlers::LoadObjectsBevelButton_Action() {}
void EditorHandlers::OutlineCheckBox_Action() {}
void EditorHandlers::BevelButtonDeleteAllObjects_Action() {}
void EditorHandlers::AddToCallTextBevelButton_Action() {}
void EditorHandlers::AddCallTextBevelButton_Action() {}
void EditorHandlers::BevelButtonSetFonts_Action() {}

// Until the transmit image editor work fills these in, the editor has no objects.
bool EditorHandlers::hasEditingPic() const {
    return false;
}
// False alone does not tell a picture object from no selection; hasEditingPic separates the two.
bool EditorHandlers::editingPicIsText() const {
    return false;
}
void EditorHandlers::TabToNextObject() {}
// The key is dropped, not queued: typing "a" here reaches no object selected later.
void EditorHandlers::keystrokeToEditingPic(const QString&) {}
void EditorHandlers::_EditCut_Action() {}
