// The dialogs of the received gallery's commands: the folder choices, the confirmation of
// "Delete All Saved Images" and the messages that say why a file was not moved, copied or
// trashed. The panel shows them through this interface so that tests answer them instead of a
// user.
#pragma once

#include <QFileInfo>
#include <QString>
#include <optional>

namespace images {

struct FolderDialogRequest {
    QString title;
    QString prompt;
    std::optional<QFileInfo> initialFolder; // none: wherever the platform opens it
};

// The folder choices, each with its title and prompt.
enum class FolderChoice { SaveDirectory, TransmitDirectory, CategoriesDirectory, GalleryDirectory, Archive };

// The dialog of a choice; the initial folder from the stored path when it makes a file item.
FolderDialogRequest folderDialogRequest(FolderChoice choice, const QString& initialPath);

inline const QString kDeleteAllQuestion =
    QStringLiteral("Do you really want to delete all saved images? This cannot be un-done.");
// Why "Delete All Saved Images" deletes nothing.
inline const QString kDeleteAllWhileLoading =
    QStringLiteral("The saved images cannot be deleted while the gallery is loading. Try again when it has finished.");
inline const QString kDeleteAllWhileArchiving =
    QStringLiteral("The saved images cannot be deleted while they are being archived. Try again when the archive "
                   "has finished.");
inline const QString kDeleteAllOtherFolder =
    QStringLiteral("The gallery shows the pictures of another folder, and only saved images are deleted. Show "
                   "the saved images first (File > Set Gallery Category > Saved Images).");
inline const QString kDeleteAllNothingListed =
    QStringLiteral("The gallery lists no saved images: there is nothing to delete.");

class GalleryDialogs {
public:
    virtual ~GalleryDialogs() = default;
    // A modal select-folder dialog with the action button "Select"; none when cancelled.
    virtual std::optional<QFileInfo> chooseFolder(const FolderDialogRequest& request) = 0;
    // A modal question with "OK" and the platform's Cancel and no title; true for "OK".
    virtual bool confirm(const QString& question) = 0;
    // A message the user must see: what failed, and the details.
    virtual void showProblem(const QString& text, const QString& details) = 0;
};

} // namespace images
