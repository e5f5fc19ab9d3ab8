// The dialogs and the keyboard state the editor page asks the user through: file choosers, the
// colour picker, the warning box and the Shift key. The panel reaches them through this interface so
// that tests answer them instead of a user.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace editor {

// The file types the save dialogs offer (the open dialogs for pictures take images' filter).
inline constexpr char kJpegFilesFilter[] = "JPEG pictures (*.jpg *.jpeg)";
inline constexpr char kPngFilesFilter[] = "PNG pictures (*.png)";
// Objects files carry no mark of their own and Save keeps the name as typed, so a composition saved
// as "mine" has no extension: the objects dialogs list every file, or Load would hide it.
inline constexpr char kObjectsFilesFilter[] = "Editor objects (*)";
// The name the save dialogs propose.
inline constexpr char kProposedName[] = "Untitled";

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // An open dialog with the filter; the chosen file's path, or none when cancelled.
    virtual std::optional<QString> openFile(const QString& filter) = 0;
    // A save dialog with the proposed name and the filter; the path as confirmed (nothing added), or
    // none when cancelled.
    virtual std::optional<QString> saveFile(const QString& proposedName, const QString& filter) = 0;
    // The colour picker: from a starting colour with a prompt, the colour the user confirmed, or none.
    virtual std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) = 0;
    // A warning the user can act on: its text and the details (the file and the reason).
    virtual void warn(const QString& text, const QString& details) = 0;
    // The Shift key is held now.
    virtual bool shiftIsDown() = 0;
};

} // namespace editor
