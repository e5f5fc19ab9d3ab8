// Handlers of the transmit-image editor page: its canvas, the background, picture and text buttons, fonts and
// styles, colours, the header bar and the output files.
//
// Each method is the handler of one control event, named after the control and the event. The
// tooltip handlers are complete; the others are wired and do nothing until the transmit image editor work
// fills them in (and moves this class into editor/).
#pragma once

#include "WindowHandlers.h"

#include <QString>

class QMimeData;
class QPainter;
class QRegion;

class EditorHandlers : public WindowHandlers {
public:
    using WindowHandlers::WindowHandlers;

    // EditCanvas
    void EditCanvas_MouseExit();
    void EditCanvas_MouseEnter();
    bool EditCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    void EditCanvas_DropObject(const QMimeData& item, int action);

    // LoadBackgroundBevelButton
    void LoadBackgroundBevelButton_Action();
    void LoadBackgroundBevelButton_MouseEnter();
    void LoadBackgroundBevelButton_MouseExit();

    // CopyReceivedBevelButton
    void CopyReceivedBevelButton_Action();
    void CopyReceivedBevelButton_MouseExit();
    void CopyReceivedBevelButton_MouseEnter();

    // ClipboardBackgroundBevelButton
    void ClipboardBackgroundBevelButton_Action();
    void ClipboardBackgroundBevelButton_MouseEnter();
    void ClipboardBackgroundBevelButton_MouseExit();

    // MakeTxImageBevelButton
    void MakeTxImageBevelButton_Action();
    void MakeTxImageBevelButton_MouseExit();
    void MakeTxImageBevelButton_MouseEnter();

    // LoadImageBevelButton
    void LoadImageBevelButton_Action();
    void LoadImageBevelButton_MouseEnter();
    void LoadImageBevelButton_MouseExit();

    // AddTextBevelButton
    void AddTextBevelButton_Action();
    void AddTextBevelButton_MouseExit();
    void AddTextBevelButton_MouseEnter();

    // FontsPopupMenu
    void FontsPopupMenu_Open();
    void FontsPopupMenu_Change();
    void FontsPopupMenu_MouseExit();
    void FontsPopupMenu_MouseEnter();

    // FontSizeComboBox
    void FontSizeComboBox_Open();
    void FontSizeComboBox_Change();
    void FontSizeComboBox_MouseExit();
    void FontSizeComboBox_MouseEnter();

    // Label16
    void Label16_Open();

    // BoldCheckBox
    void BoldCheckBox_Action();
    void BoldCheckBox_MouseExit();
    void BoldCheckBox_MouseEnter();

    // ItalicCheckBox
    void ItalicCheckBox_Action();
    void ItalicCheckBox_MouseExit();
    void ItalicCheckBox_MouseEnter();

    // UnderlineCheckBox
    void UnderlineCheckBox_Action();
    void UnderlineCheckBox_MouseExit();
    void UnderlineCheckBox_MouseEnter();

    // ColorPickerCanvas
    bool ColorPickerCanvas_MouseDown(int x, int y);
    void ColorPickerCanvas_Paint(QPainter& g, const QRegion& areas);
    void ColorPickerCanvas_MouseExit();
    void ColorPickerCanvas_MouseEnter();

    // backgroundColorBevelButton
    void backgroundColorBevelButton_MouseExit();
    void backgroundColorBevelButton_MouseEnter();
    void backgroundColorBevelButton_Action();

    // SaveEditImageAsJpegBevelButton
    void SaveEditImageAsJpegBevelButton_MouseEnter();
    void SaveEditImageAsJpegBevelButton_MouseExit();
    void SaveEditImageAsJpegBevelButton_Action();

    // SaveEditImageAsPngBevelButton
    void SaveEditImageAsPngBevelButton_MouseEnter();
    void SaveEditImageAsPngBevelButton_MouseExit();
    void SaveEditImageAsPngBevelButton_Action();

    // ClipboardImageBevelButton
    void ClipboardImageBevelButton_MouseEnter();
    void ClipboardImageBevelButton_MouseExit();
    void ClipboardImageBevelButton_Action();

    // SendHeaderCheckBox
    void SendHeaderCheckBox_Action();
    void SendHeaderCheckBox_MouseEnter();
    void SendHeaderCheckBox_MouseExit();
    void SendHeaderCheckBox_Open();

    // headerColorCanvas
    bool headerColorCanvas_MouseDown(int x, int y);
    void headerColorCanvas_MouseEnter();
    void headerColorCanvas_MouseExit();
    void headerColorCanvas_Paint(QPainter& g, const QRegion& areas);

    // headerTextColorCanvas
    bool headerTextColorCanvas_MouseDown(int x, int y);
    void headerTextColorCanvas_MouseEnter();
    void headerTextColorCanvas_MouseExit();
    void headerTextColorCanvas_Paint(QPainter& g, const QRegion& areas);

    // headerGradientCheckBox
    void headerGradientCheckBox_Action();
    void headerGradientCheckBox_MouseEnter();
    void headerGradientCheckBox_MouseExit();
    void headerGradientCheckBox_Open();

    // headerTextTextField
    void headerTextTextField_MouseEnter();
    void headerTextTextField_MouseExit();
    void headerTextTextField_TextChange();
    void headerTextTextField_Open();

    // SaveObjectsBevelButton
    void SaveObjectsBevelButton_Action();
    void SaveObjectsBevelButton_MouseExit();
    void SaveObjectsBevelButton_MouseEnter();

    // LoadObjectsBevelButton
    void LoadObjectsBevelButton_MouseExit();
    void LoadObjectsBevelButton_MouseEnter();
    void LoadObjectsBevelButton_Action();

    // OutlineCheckBox
    void OutlineCheckBox_Action();
    void OutlineCheckBox_MouseEnter();
    void OutlineCheckBox_MouseExit();

    // BevelButtonDeleteAllObjects
    void BevelButtonDeleteAllObjects_Action();
    void BevelButtonDeleteAllObjects_MouseExit();
    void BevelButtonDeleteAllObjects_MouseEnter();

    // TextFieldToCall
    void TextFieldToCall_MouseExit();
    void TextFieldToCall_MouseEnter();

    // AddToCallTextBevelButton
    void AddToCallTextBevelButton_Action();
    void AddToCallTextBevelButton_MouseExit();
    void AddToCallTextBevelButton_MouseEnter();

    // AddCallTextBevelButton
    void AddCallTextBevelButton_Action();
    void AddCallTextBevelButton_MouseExit();
    void AddCallTextBevelButton_MouseEnter();

    // BevelButtonSetFonts
    void BevelButtonSetFonts_Action();
    void BevelButtonSetFonts_MouseExit();
    void BevelButtonSetFonts_MouseEnter();

    // ---- Services the main window's menus and keys call; the transmit image editor work fills
    // them in.
    // An editor object is selected (EditCanvas's editingPic), and whether it is a text object.
    bool hasEditingPic() const;
    bool editingPicIsText() const;
    // Selects the next editor object in stacking order and repaints.
    void TabToNextObject();
    // Hands a typed key to the selected text object (keystroke).
    void keystrokeToEditingPic(const QString& key);
    // Edit "Cut": removes the selected editor object.
    void _EditCut_Action();
};
