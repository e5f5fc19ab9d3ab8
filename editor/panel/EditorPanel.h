// The editor panel: the transmit-image editor page's canvas, the background, picture and text
// buttons, fonts and styles, colours, the header bar and the output files.
//
// It connects its own controls. Each handler method is named after its control and event. The canvas
// itself (panel/DragCanvas with its model) keeps the objects and takes the mouse; the style controls'
// side is panel/TextStyleControl.
#pragma once

#include "editor/DragCanvasModel.h"
#include "editor/panel/EditorControls.h"
#include "editor/panel/TextStyleControl.h"
#include "widgets/MenuHandlers.h"

#include <QColor>
#include <QString>
#include <memory>

class QMimeData;
class QPainter;
class QRegion;

class EditorPanel {
public:
    explicit EditorPanel(const editor::EditorControls& controls);
    ~EditorPanel();
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    const editor::EditorControls& controls() const { return controls_; }

    // The colour for new text objects; the opening makes it black.
    QColor textColor;
    // The canvas's objects, selection, background and composed picture.
    editor::DragCanvasModel& canvas();
    // Sets the style controls from a text object (a press on the canvas calls it with the object
    // it hit); nothing for none or a picture object.
    void UpdateControlsFromPic(const editor::DragPicRef& pic);
    // Rebuilds the font menu from the allowed fonts, keeping the last used one selected.
    void SetFontsMenu();
    // The colour picker the swatch opens; the colour dialog unless a test puts another in.
    void setColourChooser(editor::ColourChooser choose) { chooseColour_ = std::move(choose); }
    // A key no control took: typed into the editor's label (Label16), and handed to the selected
    // text object, which repaints; Tab selects the next object instead.
    void keyNoControlTook(const QString& key);
    // Closing the main window keeps the font menu's choice in the settings.
    void close();

    // EditCanvas
    void EditCanvas_MouseExit();
    void EditCanvas_MouseEnter();
    bool EditCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    void EditCanvas_DropObject(const QMimeData& item, int action);

    // LoadBackgroundBevelButton
    void LoadBackgroundBevelButton_Action();

    // CopyReceivedBevelButton
    void CopyReceivedBevelButton_Action();

    // ClipboardBackgroundBevelButton
    void ClipboardBackgroundBevelButton_Action();

    // MakeTxImageBevelButton
    void MakeTxImageBevelButton_Action();

    // LoadImageBevelButton
    void LoadImageBevelButton_Action();

    // AddTextBevelButton
    void AddTextBevelButton_Action();

    // FontsPopupMenu
    void FontsPopupMenu_Open();
    void FontsPopupMenu_Change();

    // FontSizeComboBox
    void FontSizeComboBox_Open();
    void FontSizeComboBox_Change();

    // Label16
    void Label16_Open();

    // BoldCheckBox
    void BoldCheckBox_Action();

    // ItalicCheckBox
    void ItalicCheckBox_Action();

    // UnderlineCheckBox
    void UnderlineCheckBox_Action();

    // ColorPickerCanvas
    bool ColorPickerCanvas_MouseDown(int x, int y);
    void ColorPickerCanvas_Paint(QPainter& g, const QRegion& areas);

    // backgroundColorBevelButton
    void backgroundColorBevelButton_Action();

    // SaveEditImageAsJpegBevelButton
    void SaveEditImageAsJpegBevelButton_Action();

    // SaveEditImageAsPngBevelButton
    void SaveEditImageAsPngBevelButton_Action();

    // ClipboardImageBevelButton
    void ClipboardImageBevelButton_Action();

    // SendHeaderCheckBox
    void SendHeaderCheckBox_Action();
    void SendHeaderCheckBox_Open();

    // headerColorCanvas
    bool headerColorCanvas_MouseDown(int x, int y);
    void headerColorCanvas_Paint(QPainter& g, const QRegion& areas);

    // headerTextColorCanvas
    bool headerTextColorCanvas_MouseDown(int x, int y);
    void headerTextColorCanvas_Paint(QPainter& g, const QRegion& areas);

    // headerGradientCheckBox
    void headerGradientCheckBox_Action();
    void headerGradientCheckBox_Open();

    // headerTextTextField
    void headerTextTextField_TextChange();
    void headerTextTextField_Open();

    // SaveObjectsBevelButton
    void SaveObjectsBevelButton_Action();

    // LoadObjectsBevelButton
    void LoadObjectsBevelButton_Action();

    // OutlineCheckBox
    void OutlineCheckBox_Action();

    // BevelButtonDeleteAllObjects
    void BevelButtonDeleteAllObjects_Action();

    // TextFieldToCall

    // AddToCallTextBevelButton
    void AddToCallTextBevelButton_Action();

    // AddCallTextBevelButton
    void AddCallTextBevelButton_Action();

    // BevelButtonSetFonts
    void BevelButtonSetFonts_Action();

    // ---- Services the main window's menus and keys call.
    // An editor object is selected (EditCanvas's editingPic), and whether it is a text object.
    bool hasEditingPic() const;
    bool editingPicIsText() const;
    // Selects the next editor object in stacking order and repaints.
    void TabToNextObject();
    // Hands a typed key to the selected text object (keystroke).
    void keystrokeToEditingPic(const QString& key);
    // Edit "Cut": removes the selected editor object.
    void _EditCut_Action();
    // The editor's menu commands, as the station binds them: "Cut".
    MenuHandlers menuHandlers();

private:
    class CanvasSurroundings;

    void connectControls();
    // The six style handlers: the controls' values into the selected text object, then a paint.
    void applyStyleToSelection();
    // A text button: a new text object at the canvas's centre, selected and dragged.
    void addTextObject(const QString& text);

    editor::EditorControls controls_;
    editor::TextStyleControl style_;
    std::unique_ptr<CanvasSurroundings> surroundings_;
    editor::ColourChooser chooseColour_;
};
