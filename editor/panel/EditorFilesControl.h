// What leaves the editor: "Make Tx Image" hands the composed picture to the transmit side, "Save as
// JPG" and "Save as PNG" write it to a file, and "Save" and "Load" write and read the objects file
// with the header settings, the background and every object.
#pragma once

#include "app/core/PictureFiles.h"
#include "editor/EditorNeighbours.h"
#include "editor/panel/EditorControls.h"
#include "editor/panel/EditorDialogs.h"
#include "editor/panel/HeaderControl.h"

namespace editor {

class EditorFilesControl {
public:
    EditorFilesControl(const EditorControls& controls, EditorDialogs& dialogs, EditorNeighbours& neighbours,
                       HeaderControl& header);

    // ---- Handlers
    void MakeTxImageBevelButton_Action();
    void SaveEditImageAsJpegBevelButton_Action();
    void SaveEditImageAsPngBevelButton_Action();
    // Writes the whole composition; a failed save keeps any earlier file and says why.
    void SaveObjectsBevelButton_Action();
    // Reads a whole composition and applies it, or, for a file that is short or damaged, says so
    // and changes nothing.
    void LoadObjectsBevelButton_Action();

private:
    void saveComposedPicture(pictures::PictureFormat kind);

    const EditorControls& c_;
    EditorDialogs& dialogs_;
    EditorNeighbours& neighbours_;
    HeaderControl& header_;
};

} // namespace editor
