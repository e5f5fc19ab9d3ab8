// Where the editor's pictures come from: "Add Received", "Load Image" and "Clipboard Image" add a
// picture object; "Load Background", "Clipboard Background", a drop on the canvas and the transmit
// gallery set the background by the placement rule; "Background Color" fills it with a colour.
#pragma once

#include "editor/EditorNeighbours.h"
#include "editor/panel/EditorControls.h"
#include "editor/panel/EditorDialogs.h"

#include <QImage>

class QMimeData;

namespace editor {

class PictureSourcesControl {
public:
    PictureSourcesControl(const EditorControls& controls, EditorDialogs& dialogs,
                          EditorNeighbours& neighbours);

    // Makes the picture the canvas's background by the placement rule, stretched below the header
    // bar when Shift is held now, and repaints; a picture without pixels changes nothing.
    void SetEditorBackgroundImage(const QImage& picture);

    // ---- Handlers
    void LoadBackgroundBevelButton_Action();
    void CopyReceivedBevelButton_Action();
    void ClipboardBackgroundBevelButton_Action();
    void LoadImageBevelButton_Action();
    void ClipboardImageBevelButton_Action();
    void backgroundColorBevelButton_Action();
    // The first dropped item: its picture, else the picture in its file.
    void EditCanvas_DropObject(const QMimeData& item, int action);

private:
    // A picture from a chosen JPEG or PNG file; none when cancelled (silently) or when the file
    // gives no picture (said in a warning).
    std::optional<QImage> pictureFromChosenFile(const QString& text);
    void setBackground(const QImage& picture, bool stretch);
    // A picture object with its top-left corner at the canvas's centre.
    void addAtCentre(const QImage& picture);

    const EditorControls& c_;
    EditorDialogs& dialogs_;
    EditorNeighbours& neighbours_;
};

} // namespace editor
