// The dialogs and the keyboard state the editor page asks the user through: file choosers, the
// colour picker, the warning box and the Shift key. The window's real ones unless a test puts
// recorders in their place.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace editor {

// The colour picker: from a starting colour with a prompt, the colour the user confirmed, or none.
using ColourChooser = std::function<std::optional<QColor>(const QColor& start, const QString& prompt)>;

// The file types the save dialogs offer (the open dialogs for pictures take images' filter).
inline constexpr char kJpegFilesFilter[] = "JPEG pictures (*.jpg *.jpeg)";
inline constexpr char kPngFilesFilter[] = "PNG pictures (*.png)";
// Objects files carry no mark of their own and Save keeps the name as typed, so a composition saved
// as "mine" has no extension: the objects dialogs list every file, or Load would hide it.
inline constexpr char kObjectsFilesFilter[] = "Editor objects (*)";
// The name the save dialogs propose.
inline constexpr char kProposedName[] = "Untitled";

struct EditorDialogs {
    // An open dialog with the filter; the chosen file's path, or none when cancelled.
    std::function<std::optional<QString>(const QString& filter)> openFile;
    // A save dialog with the proposed name and the filter; the path as confirmed (nothing added), or
    // none when cancelled.
    std::function<std::optional<QString>(const QString& proposedName, const QString& filter)> saveFile;
    ColourChooser chooseColour;
    // A warning the user can act on: its text and the details (the file and the reason).
    std::function<void(const QString& text, const QString& details)> warn;
    // The Shift key is held now.
    std::function<bool()> shiftIsDown;

    // The real dialogs, modal to the window; the warning box does not wait for its answer.
    static EditorDialogs forWindow(QWidget* window);
};

} // namespace editor
