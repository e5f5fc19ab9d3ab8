// What leaves the editor: "Make Tx Image" hands the composed picture to the transmit side, "Save as
// JPG" and "Save as PNG" write it to a file, and "Save" and "Load" write and read the objects file
// with the header settings, the background and every object.
#pragma once

#include "common/PictureFiles.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorNeighbours.h"
#include "editor/FileSaver.h"
#include "editor/ObjectsFileReader.h"
#include "editor/panel/EditorControls.h"
#include "editor/panel/HeaderControl.h"

#include <memory>

namespace editor {

class EditorFilesControl {
public:
    EditorFilesControl(const EditorControls& controls, const std::unique_ptr<EditorDialogs>& dialogs,
                       EditorNeighbours& neighbours, HeaderControl& header);

    // ---- Handlers
    void MakeTxImageBevelButton_Action();
    void SaveEditImageAsJpegBevelButton_Action();
    void SaveEditImageAsPngBevelButton_Action();
    // Writes the whole composition as it is at the click, on a worker; a failed save keeps any
    // earlier file and says why.
    void SaveObjectsBevelButton_Action();
    // Reads a whole composition off the window's thread and applies it when it has arrived whole;
    // for a file that is short, damaged or too large it says so and changes nothing. A file chosen
    // while another is still being read replaces that one, which is never applied.
    void LoadObjectsBevelButton_Action();

    // An objects file is being read.
    bool loadRunning() const { return reader_ && reader_->running(); }
    // The files being written; tests wait on them.
    const FileSaver& saves() const { return saver_; }

private:
    void saveComposedPicture(pictures::PictureFormat kind);
    // The read has ended: the composition is replaced, or the refusal shown.
    void objectsFileRead();

    const EditorControls& c_;
    const std::unique_ptr<EditorDialogs>& dialogs_;
    EditorNeighbours& neighbours_;
    HeaderControl& header_;
    // Saves of pictures and objects files: the window's closing waits for them.
    FileSaver saver_;
    // The last Load's reader; declared last, so it stops and goes first.
    std::unique_ptr<ObjectsFileReader> reader_;
};

} // namespace editor
