/*
 * Connects the page's text, font, style and colour controls to handlers and turns each event into
 * a call on the canvas's model, followed by a repaint where the picture may have changed. Style
 * changes take one path: the handler passes the selected object to the model, and CanvasNeighbours
 * is the model's way back to the controls' values, the settings and the focus. The header row,
 * picture sources and output files are separate parts that share the panel's controls_ and
 * dialogs_. The constructor must attach the neighbours before it opens the canvas, and the
 * destructor detaches them again.
 */
#include "editor/panel/EditorPanel.h"

#include "common/EditorSettings.h"
#include "common/StationSettings.h"
#include "common/TransmitSettings.h"
#include "editor/panel/DragCanvas.h"
#include "editor/panel/QtEditorDialogs.h"
#include "widgets/EventWiring.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

// What the canvas needs of the page: the settings, the style controls both ways, the window's focus
// and the widget's paint.
class EditorPanel::CanvasNeighbours final : public editor::CanvasNeighbours {
public:
    // The panel owns this object through canvasNeighbours_, so the reference stays valid for as
    // long as this object exists.
    explicit CanvasNeighbours(EditorPanel& panel) : panel_(panel) {}

    const EditorSettings& settings() const override { return panel_.settings_; }
    const StationSettings& stationSettings() const override { return panel_.stationSettings_; }
    editor::TextStyle styleFromControls() const override { return panel_.style_.style(); }
    void UpdateControlsFromPic(const editor::DragPicRef& pic) override { panel_.UpdateControlsFromPic(pic); }
    // Clearing comes first, so that a field such as the header text gives up the keyboard before
    // the window asks for it. focusWidget is null when no widget of the application has the focus,
    // and then only the second step runs.
    void focusMainWindow() override {
        // Keys then reach the window's key handler, which hands them to the selected text object.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        panel_.controls_.EditCanvas->window()->setFocus(Qt::MouseFocusReason);
    }
    // update only queues a paint, so several requests in a row can end in a single one.
    void requestRepaint() override { panel_.controls_.EditCanvas->update(); }

private:
    EditorPanel& panel_;
};

// Members are built in the order the header declares them, whatever this list says. The parts
// receive references to the member controls_, not to the parameter, and to the dialogs_ pointer
// itself, so both must stay declared ahead of style_, header_, pictures_ and files_.
EditorPanel::EditorPanel(const editor::EditorControls& controls, EditorSettings& settings,
                         const TransmitSettings& transmitSettings, const StationSettings& stationSettings,
                         std::unique_ptr<editor::EditorNeighbours> neighbours)
    : controls_(controls), settings_(settings), transmitSettings_(transmitSettings),
      stationSettings_(stationSettings), neighbours_(std::move(neighbours)),
      dialogs_(std::make_unique<editor::QtEditorDialogs>(controls.EditCanvas->window())),
      style_(controls_, textColor), canvasNeighbours_(std::make_unique<CanvasNeighbours>(*this)),
      header_(controls_, settings_, dialogs_), pictures_(controls_, dialogs_, *neighbours_),
      files_(controls_, dialogs_, *neighbours_, header_) {
    // The neighbours go in before Event_Open, so that anything the opening asks of the page
    // already has something to answer it.
    canvas().setNeighbours(*canvasNeighbours_);
    controls_.EditCanvas->Event_Open();
    connectControls();
}

// Swapping changes what dialogs_ points at but not where dialogs_ lives. The parts refer to that
// pointer, so their next question goes to the new dialogs without being told. The argument must
// not be null, as the handlers use dialogs_ without a test.
std::unique_ptr<editor::EditorDialogs>
EditorPanel::replaceDialogs(std::unique_ptr<editor::EditorDialogs> dialogs) {
    std::swap(dialogs_, dialogs);
    return dialogs;
}

// The canvas's model points at the surroundings; the canvas widget may outlive the panel.
EditorPanel::~EditorPanel() {
    // This runs in the destructor's body, while canvasNeighbours_ still exists; the members are
    // destroyed only after it, so the model is never left pointing at a dead object.
    controls_.EditCanvas->model().disconnectNeighbours();
}

editor::DragCanvasModel& EditorPanel::canvas() {
    return controls_.EditCanvas->model();
}

void EditorPanel::connectControls() {
    const editor::EditorControls& c = controls_;
    // pictures_ is already built when the constructor's body gets here, so its drop handler can
    // join the panel's own handlers for the same widget.
    wire(c.EditCanvas)
        .mouseExit(*this, &EditorPanel::EditCanvas_MouseExit)
        .mouseEnter(*this, &EditorPanel::EditCanvas_MouseEnter)
        .mouseWheel(*this, &EditorPanel::EditCanvas_MouseWheel, ControlEvents::WheelDelta::AsReported)
        .dropObject(pictures_, &editor::PictureSourcesControl::EditCanvas_DropObject);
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
    wire(c.OutlineCheckBox).action(*this, &EditorPanel::OutlineCheckBox_Action);
    wire(c.BevelButtonDeleteAllObjects).action(*this, &EditorPanel::BevelButtonDeleteAllObjects_Action);
    wire(c.AddToCallTextBevelButton).action(*this, &EditorPanel::AddToCallTextBevelButton_Action);
    wire(c.AddCallTextBevelButton).action(*this, &EditorPanel::AddCallTextBevelButton_Action);
    wire(c.BevelButtonSetFonts).action(*this, &EditorPanel::BevelButtonSetFonts_Action);
}

// The canvas shows no tooltip: entering and leaving it do nothing.
void EditorPanel::EditCanvas_MouseExit() {}
void EditorPanel::EditCanvas_MouseEnter() {}
// The wheel scales the selected object wherever the pointer is on the canvas, by the angle delta
// as Qt reports it, so a high-resolution wheel scales in finer steps; the event stays unhandled.
bool EditorPanel::EditCanvas_MouseWheel(int, int, int, int deltaY) {
    canvas().MouseWheel(deltaY);
    return false;
}
void EditorPanel::AddTextBevelButton_Action() {
    addTextObject(QStringLiteral("Text"));
}
void EditorPanel::FontsPopupMenu_Open() {
    SetFontsMenu();
}
void EditorPanel::FontsPopupMenu_Change() {
    applyStyleToSelection();
}
void EditorPanel::FontSizeComboBox_Open() {
    style_.FillSizes();
}
void EditorPanel::FontSizeComboBox_Change() {
    applyStyleToSelection();
}
void EditorPanel::Label16_Open() {}
void EditorPanel::BoldCheckBox_Action() {
    applyStyleToSelection();
}
void EditorPanel::ItalicCheckBox_Action() {
    applyStyleToSelection();
}
void EditorPanel::UnderlineCheckBox_Action() {
    applyStyleToSelection();
}
// A confirmed colour is kept for later text objects and also given to the selected one. A
// cancelled dialog returns nothing and leaves both as they were; the swatch is repainted either
// way.
bool EditorPanel::ColorPickerCanvas_MouseDown(int, int) {
    if (const std::optional<QColor> chosen =
            dialogs_->chooseColour(textColor, QStringLiteral("Select color"))) {
        textColor = *chosen;
        // The model is given the object but no colour, so textColor has to hold the new value
        // before this call.
        canvas().SetTextPictureFromControls(canvas().editingPic);
        controls_.EditCanvas->repaint();
    }
    controls_.ColorPickerCanvas->repaint();
    return false;
}
void EditorPanel::ColorPickerCanvas_Paint(QPainter& g, const QRegion&) {
    style_.paintSwatch(g);
}
void EditorPanel::OutlineCheckBox_Action() {
    applyStyleToSelection();
}
void EditorPanel::BevelButtonDeleteAllObjects_Action() {
    canvas().DeleteAllObjects();
}
// Only a truly empty field gives the words "To Call". The text is not trimmed, so a field holding
// one space adds an object with that space.
void EditorPanel::AddToCallTextBevelButton_Action() {
    const QString call = controls_.TextFieldToCall->text();
    addTextObject(call.isEmpty() ? QStringLiteral("To Call") : call);
}
// The call sign is read from the settings at the click and passed on as it stands, with no
// substitute text for an empty one.
void EditorPanel::AddCallTextBevelButton_Action() {
    addTextObject(transmitSettings_.prefsCallSign);
}
void EditorPanel::BevelButtonSetFonts_Action() {
    neighbours_->showFontWindow();
}

void EditorPanel::SetEditorBackgroundImage(const QImage& picture) {
    pictures_.SetEditorBackgroundImage(picture);
}

bool EditorPanel::hasEditingPic() const {
    return controls_.EditCanvas->model().editingPic != nullptr;
}
// False for no selection as well as for a picture object, so a caller can rely on this test alone
// before using editingPic.
bool EditorPanel::editingPicIsText() const {
    const editor::DragPicRef& pic = controls_.EditCanvas->model().editingPic;
    return pic != nullptr && pic->isText;
}
void EditorPanel::TabToNextObject() {
    canvas().TabToNextObject();
}
// A key is dropped when nothing or a picture object is selected. This only hands the key on;
// keyNoControlTook asks for the paint itself.
void EditorPanel::keystrokeToEditingPic(const QString& key) {
    if (editingPicIsText()) {
        canvas().editingPic->keystroke(key);
    }
}
// Nothing goes to the clipboard.
void EditorPanel::_EditCut_Action() {
    canvas().RemoveEditingPic();
}

void EditorPanel::UpdateControlsFromPic(const editor::DragPicRef& pic) {
    style_.UpdateControlsFromPic(pic);
}

// Both settings are read at each call, so a list of allowed fonts that closeFontWindowList has
// just stored takes effect the next time this runs, for example when the menu opens.
void EditorPanel::SetFontsMenu() {
    style_.SetFontsMenu(settings_.prefslastUsedFont, settings_.prefsUseFont);
}

// The selection is passed on as it is, null included when nothing is selected. repaint draws at
// once instead of waiting for the event loop, so the new style shows before the handler returns.
void EditorPanel::applyStyleToSelection() {
    canvas().SetTextPictureFromControls(canvas().editingPic);
    controls_.EditCanvas->repaint();
}

void EditorPanel::addTextObject(const QString& text) {
    editor::DragCanvasModel& model = canvas();
    // A drag still under way is let go first, so the object it held is no longer the dragged one
    // when the new object arrives.
    model.mDragging.reset();
    // The centre is halved in floating point and then truncated: a canvas of 321 by 257 gives
    // 160.5 and 128.5, so the text is added at 160, 128.
    const QSize size = controls_.EditCanvas->size();
    model.AddText(static_cast<qint64>(std::trunc(size.width() / 2.0)),
                  static_cast<qint64>(std::trunc(size.height() / 2.0)), text);
    controls_.EditCanvas->update();
    // The new object is selected: what the user types next belongs to it, not to a field that
    // happened to have the focus (the header text, the call field).
    canvasNeighbours_->focusMainWindow();
}

// Tab returns early, so it reaches neither the label nor a text object.
void EditorPanel::keyNoControlTook(const QString& key) {
    if (key == QLatin1String("\t")) {
        TabToNextObject();
        return;
    }
    // The label grows with each key even when no object is selected: "AB" and the key "c" give
    // "ABc".
    controls_.Label16->setText(controls_.Label16->text() + key);
    if (hasEditingPic() && editingPicIsText()) {
        keystrokeToEditingPic(key);
        controls_.EditCanvas->update();
    }
}

// SetFontsMenu passes this name back when it rebuilds the menu, so a later rebuild starts from the
// choice made here.
void EditorPanel::close() {
    settings_.prefslastUsedFont = controls_.FontsPopupMenu->currentText();
}

// The entry is bound to this very panel, which cannot be copied, so it must not be called once the
// panel is gone.
MenuHandlers EditorPanel::menuHandlers() {
    return {menuItem("EditCut", *this, &EditorPanel::_EditCut_Action)};
}
