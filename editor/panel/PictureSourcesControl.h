// Where the editor's pictures come from: "Add Received", "Load Image" and "Clipboard Image" add a
// picture object; "Load Background", "Clipboard Background", a drop on the canvas and the transmit
// gallery set the background by the placement rule; "Background Color" fills it with a colour.
//
// Files and pictures are read, fitted and masked on workers (pictures::PictureLoader), so a large
// picture never holds up the window: a new background lands when it is ready unless a newer one was
// asked for or the background was replaced meanwhile (a colour, an objects file); added pictures
// land in the order they were asked for.
#pragma once

#include "common/PictureLoader.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorNeighbours.h"
#include "editor/panel/EditorControls.h"

#include <QImage>
#include <memory>

class QMimeData;

namespace editor {

class PictureSourcesControl {
public:
    PictureSourcesControl(const EditorControls& controls, const std::unique_ptr<EditorDialogs>& dialogs,
                          EditorNeighbours& neighbours);

    // Makes the picture the canvas's background by the placement rule, stretched below the header
    // bar when Shift is held now, and repaints once it is fitted; a picture without pixels changes
    // nothing.
    void SetEditorBackgroundImage(const QImage& picture);
    // The same for the picture in a JPEG or PNG file (told by its contents), once it has been read; a
    // file that gives none is reported and changes nothing.
    void loadBackgroundFile(const QString& path);

    // The reading of backgrounds and of added pictures; tests wait on them.
    const pictures::PictureLoader& backgroundLoads() const { return backgrounds_; }
    const pictures::PictureLoader& pictureLoads() const { return objects_; }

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
    // The source fitted by the placement rule on a worker becomes the background. A failure is
    // warned of with the text and the file.
    void requestBackground(const pictures::PictureSource& source, bool stretch, const QString& text,
                           const QString& file);
    // The source, prepared with its mask on a worker, becomes a picture object with its top-left
    // corner at the canvas's centre.
    void requestPicture(const pictures::PictureSource& source, const QString& file);
    void warn(const QString& text, const QString& file, const QString& reason);

    const EditorControls& c_;
    const std::unique_ptr<EditorDialogs>& dialogs_;
    EditorNeighbours& neighbours_;
    pictures::PictureLoader backgrounds_{pictures::PictureLoader::Newer::Supersedes};
    pictures::PictureLoader objects_{pictures::PictureLoader::Newer::Queues};
};

} // namespace editor
