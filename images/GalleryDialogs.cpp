/*
 * Maps a folder choice to the texts of its dialog and turns the stored path into an optional
 * starting folder. Nothing is shown here: the request is plain data, which a GalleryDialogs
 * implementation takes in chooseFolder.
 */
#include "images/GalleryDialogs.h"

#include "common/FileUtils.h"

namespace images {

FolderDialogRequest folderDialogRequest(FolderChoice choice, const QString& initialPath) {
    FolderDialogRequest request;
    // There is no default case, so a new FolderChoice value needs its own case here, or its dialog
    // gets an empty title and prompt.
    switch (choice) {
    case FolderChoice::SaveDirectory:
        request.title = QStringLiteral("Receive Image Directory");
        request.prompt = QStringLiteral("Select the directory where received images will be saved");
        break;
    case FolderChoice::TransmitDirectory:
        request.title = QStringLiteral("Transmit Image Directory");
        request.prompt = QStringLiteral("Select the directory where transmit images will be loaded from");
        break;
    case FolderChoice::CategoriesDirectory:
        request.title = QStringLiteral("Category Image Directory");
        request.prompt = QStringLiteral("Select the directory where received images category directories are located");
        break;
    case FolderChoice::GalleryDirectory:
        request.title = QStringLiteral("Gallery Image Directory");
        request.prompt = QStringLiteral("Select the directory for display of Gallery images");
        break;
    case FolderChoice::Archive:
        request.title = QStringLiteral("Archive Saved Images");
        request.prompt = QStringLiteral("Select the directory where received images will be moved to");
        break;
    }
    // Shared by all choices; an empty result is passed on as it is.
    request.initialFolder = TryToOpenNativePath(initialPath);
    return request;
}

} // namespace images
