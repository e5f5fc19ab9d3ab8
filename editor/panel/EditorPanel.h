// The editor panel: the transmit-image editor page's canvas, its text buttons, fonts and styles.
//
// It connects its own controls. Each handler method is named after its control and event. The canvas
// itself (panel/DragCanvas with its model) keeps the objects and takes the mouse; the style controls'
// side is panel/TextStyleControl, the header bar's row panel/HeaderControl, the picture and
// background sources panel/PictureSourcesControl and the output files panel/EditorFilesControl,
// each connecting its own controls.
#pragma once

#include "editor/DragCanvasModel.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorNeighbours.h"
#include "editor/panel/EditorControls.h"
#include "editor/panel/EditorFilesControl.h"
#include "editor/panel/HeaderControl.h"
#include "editor/panel/PictureSourcesControl.h"
#include "editor/panel/TextStyleControl.h"
#include "widgets/MenuHandlers.h"

#include <QColor>
#include <QString>
#include <memory>

class QPainter;
class QRegion;
struct TransmitSettings;

class EditorPanel {
public:
    // settings: the editor's, which it reads (fonts, header) and changes; transmitSettings: the call
    // sign it only reads; stationSettings: the wheel's direction it only reads.
    EditorPanel(const editor::EditorControls& controls, EditorSettings& settings,
                const TransmitSettings& transmitSettings, const StationSettings& stationSettings,
                std::unique_ptr<editor::EditorNeighbours> neighbours);
    ~EditorPanel();
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    const editor::EditorControls& controls() const { return controls_; }

    // The colour for new text objects: black until the user picks one.
    QColor textColor{0, 0, 0};
    // The canvas's objects, selection, background and composed picture.
    editor::DragCanvasModel& canvas();
    // Sets the style controls from a text object (a press on the canvas calls it with the object
    // it hit); nothing for none or a picture object.
    void UpdateControlsFromPic(const editor::DragPicRef& pic);
    // Rebuilds the font menu from the allowed fonts, keeping the last used one selected.
    void SetFontsMenu();
    // The dialogs and the Shift key the page asks; the window's own unless a test puts others in,
    // which hands back the ones replaced.
    std::unique_ptr<editor::EditorDialogs> replaceDialogs(std::unique_ptr<editor::EditorDialogs> dialogs);
    // A key no control took: typed into the editor's label (Label16), and handed to the selected
    // text object, which repaints; Tab selects the next object instead.
    void keyNoControlTook(const QString& key);
    // Closing the main window keeps the font menu's choice in the settings.
    void close();

    // EditCanvas
    void EditCanvas_MouseExit();
    void EditCanvas_MouseEnter();
    bool EditCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    // (Its drop is the picture sources' EditCanvas_DropObject.)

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

    // The header bar's row, the picture and background sources, and the page's output files.
    editor::HeaderControl& header() { return header_; }
    editor::PictureSourcesControl& pictures() { return pictures_; }
    editor::EditorFilesControl& files() { return files_; }

    // Makes the picture the canvas's background by the placement rule (stretched below the header
    // bar while Shift is held) and repaints once it is fitted; a picture without pixels changes
    // nothing.
    void SetEditorBackgroundImage(const QImage& picture);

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
    class CanvasNeighbours;

    void connectControls();
    // The six style handlers: the controls' values into the selected text object, then a paint.
    void applyStyleToSelection();
    // A text button: a new text object at the canvas's centre, selected and dragged.
    void addTextObject(const QString& text);

    editor::EditorControls controls_;
    EditorSettings& settings_;
    const TransmitSettings& transmitSettings_;
    const StationSettings& stationSettings_;
    std::unique_ptr<editor::EditorNeighbours> neighbours_;
    std::unique_ptr<editor::EditorDialogs> dialogs_;
    editor::TextStyleControl style_;
    std::unique_ptr<CanvasNeighbours> canvasNeighbours_;
    editor::HeaderControl header_;
    editor::PictureSourcesControl pictures_;
    editor::EditorFilesControl files_;
};
