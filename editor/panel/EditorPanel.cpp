#include "editor/panel/EditorPanel.h"

#include "app/App.h"
#include "editor/panel/DragCanvas.h"
#include "widgets/EventWiring.h"

#include <QComboBox>
#include <QLabel>

EditorPanel::EditorPanel(const editor::EditorControls& controls) : controls_(controls) {
    connectControls();
}

void EditorPanel::connectControls() {
    const editor::EditorControls& c = controls_;
    wire(c.EditCanvas)
        .mouseExit(*this, &EditorPanel::EditCanvas_MouseExit)
        .mouseEnter(*this, &EditorPanel::EditCanvas_MouseEnter)
        .mouseWheel(*this, &EditorPanel::EditCanvas_MouseWheel)
        .dropObject(*this, &EditorPanel::EditCanvas_DropObject);
    wire(c.LoadBackgroundBevelButton).action(*this, &EditorPanel::LoadBackgroundBevelButton_Action);
    wire(c.CopyReceivedBevelButton).action(*this, &EditorPanel::CopyReceivedBevelButton_Action);
    wire(c.ClipboardBackgroundBevelButton).action(*this, &EditorPanel::ClipboardBackgroundBevelButton_Action);
    wire(c.MakeTxImageBevelButton).action(*this, &EditorPanel::MakeTxImageBevelButton_Action);
    wire(c.LoadImageBevelButton).action(*this, &EditorPanel::LoadImageBevelButton_Action);
    wire(c.AddTextBevelButton).action(*this, &EditorPanel::AddTextBevelButton_Action);
    wire(c.FontsPopupMenu)
        .open(*this, &EditorPanel::FontsPopupMenu_Open)
        .change(*this, &EditorPanel::FontsPopupMenu_Change);
    wire(c.FontSizeComboBox)
        .open(*this, &EditorPanel::FontSizeComboBox_Open)
        .change(*this, &EditorPanel::FontSizeComboBox_Change);
    wire(c.Label16).open(*this, &EditorPanel::Label16_Open);
    wire(c.BoldCheckBox).action(*this, &EditorPanel::BoldCheckBox_Action);
    wire(c.ItalicCheckBox).action(*this, &EditorPanel::ItalicCheckBox_Action);
    wire(c.UnderlineCheckBox).action(*this, &EditorPanel::UnderlineCheckBox_Action);
    wire(c.ColorPickerCanvas)
        .mouseDown(*this, &EditorPanel::ColorPickerCanvas_MouseDown)
        .paint(*this, &EditorPanel::ColorPickerCanvas_Paint);
    wire(c.backgroundColorBevelButton).action(*this, &EditorPanel::backgroundColorBevelButton_Action);
    wire(c.SaveEditImageAsJpegBevelButton).action(*this, &EditorPanel::SaveEditImageAsJpegBevelButton_Action);
    wire(c.SaveEditImageAsPngBevelButton).action(*this, &EditorPanel::SaveEditImageAsPngBevelButton_Action);
    wire(c.ClipboardImageBevelButton).action(*this, &EditorPanel::ClipboardImageBevelButton_Action);
    wire(c.SendHeaderCheckBox)
        .action(*this, &EditorPanel::SendHeaderCheckBox_Action)
        .open(*this, &EditorPanel::SendHeaderCheckBox_Open);
    wire(c.headerColorCanvas)
        .mouseDown(*this, &EditorPanel::headerColorCanvas_MouseDown)
        .paint(*this, &EditorPanel::headerColorCanvas_Paint);
    wire(c.headerTextColorCanvas)
        .mouseDown(*this, &EditorPanel::headerTextColorCanvas_MouseDown)
        .paint(*this, &EditorPanel::headerTextColorCanvas_Paint);
    wire(c.headerGradientCheckBox)
        .action(*this, &EditorPanel::headerGradientCheckBox_Action)
        .open(*this, &EditorPanel::headerGradientCheckBox_Open);
    wire(c.headerTextTextField)
        .textChange(*this, &EditorPanel::headerTextTextField_TextChange)
        .open(*this, &EditorPanel::headerTextTextField_Open);
    wire(c.SaveObjectsBevelButton).action(*this, &EditorPanel::SaveObjectsBevelButton_Action);
    wire(c.LoadObjectsBevelButton).action(*this, &EditorPanel::LoadObjectsBevelButton_Action);
    wire(c.OutlineCheckBox).action(*this, &EditorPanel::OutlineCheckBox_Action);
    wire(c.BevelButtonDeleteAllObjects).action(*this, &EditorPanel::BevelButtonDeleteAllObjects_Action);
    wire(c.AddToCallTextBevelButton).action(*this, &EditorPanel::AddToCallTextBevelButton_Action);
    wire(c.AddCallTextBevelButton).action(*this, &EditorPanel::AddCallTextBevelButton_Action);
    wire(c.BevelButtonSetFonts).action(*this, &EditorPanel::BevelButtonSetFonts_Action);
}

// The canvas shows no tooltip: entering and leaving it do nothing.
void EditorPanel::EditCanvas_MouseExit() {}
void EditorPanel::EditCanvas_MouseEnter() {}
bool EditorPanel::EditCanvas_MouseWheel(int, int, int, int) {
    return false;
}
void EditorPanel::EditCanvas_DropObject(const QMimeData&, int) {}
void EditorPanel::LoadBackgroundBevelButton_Action() {}
void EditorPanel::CopyReceivedBevelButton_Action() {}
void EditorPanel::ClipboardBackgroundBevelButton_Action() {}
void EditorPanel::MakeTxImageBevelButton_Action() {}
void EditorPanel::LoadImageBevelButton_Action() {}
void EditorPanel::AddTextBevelButton_Action() {}
void EditorPanel::FontsPopupMenu_Open() {}
void EditorPanel::FontsPopupMenu_Change() {}
void EditorPanel::FontSizeComboBox_Open() {}
void EditorPanel::FontSizeComboBox_Change() {}
void EditorPanel::Label16_Open() {}
void EditorPanel::BoldCheckBox_Action() {}
void EditorPanel::ItalicCheckBox_Action() {}
void EditorPanel::UnderlineCheckBox_Action() {}
bool EditorPanel::ColorPickerCanvas_MouseDown(int, int) {
    return false;
}
void EditorPanel::ColorPickerCanvas_Paint(QPainter&, const QRegion&) {}
void EditorPanel::backgroundColorBevelButton_Action() {}
void EditorPanel::SaveEditImageAsJpegBevelButton_Action() {}
void EditorPanel::SaveEditImageAsPngBevelButton_Action() {}
void EditorPanel::ClipboardImageBevelButton_Action() {}
void EditorPanel::SendHeaderCheckBox_Action() {}
void EditorPanel::SendHeaderCheckBox_Open() {}
bool EditorPanel::headerColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorPanel::headerColorCanvas_Paint(QPainter&, const QRegion&) {}
bool EditorPanel::headerTextColorCanvas_MouseDown(int, int) {
    return false;
}
void EditorPanel::headerTextColorCanvas_Paint(QPainter&, const QRegion&) {}
void EditorPanel::headerGradientCheckBox_Action() {}
void EditorPanel::headerGradientCheckBox_Open() {}
void EditorPanel::headerTextTextField_TextChange() {}
void EditorPanel::headerTextTextField_Open() {}
void EditorPanel::SaveObjectsBevelButton_Action() {}
void EditorPanel::LoadObjectsBevelButton_Action() {}
void EditorPanel::OutlineCheckBox_Action() {}
void EditorPanel::BevelButtonDeleteAllObjects_Action() {}
void EditorPanel::AddToCallTextBevelButton_Action() {}
void EditorPanel::AddCallTextBevelButton_Action() {}
void EditorPanel::BevelButtonSetFonts_Action() {}

// Until the transmit image editor work fills these in, the editor has no objects.
bool EditorPanel::hasEditingPic() const {
    return false;
}
bool EditorPanel::editingPicIsText() const {
    return false;
}
void EditorPanel::TabToNextObject() {}
void EditorPanel::keystrokeToEditingPic(const QString&) {}
void EditorPanel::_EditCut_Action() {}

void EditorPanel::keyNoControlTook(const QString& key) {
    if (key == QLatin1String("\t")) {
        TabToNextObject();
        return;
    }
    controls_.Label16->setText(controls_.Label16->text() + key);
    if (hasEditingPic() && editingPicIsText()) {
        keystrokeToEditingPic(key);
        controls_.EditCanvas->update();
    }
}

void EditorPanel::close() {
    App::instance()->prefslastUsedFont = controls_.FontsPopupMenu->currentText();
}
