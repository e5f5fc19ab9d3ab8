// The main window's commands over the received gallery and its folders: the "Set Gallery Category"
// submenu and its entries, the folder settings, "Set Gallery Directory", "Refresh Gallery Images",
// "Archive Saved Images..." and "Delete All Saved Images". The received-images panel owns it; the
// gallery window and the category entries reach it through the main window.
#pragma once

#include "common/ImagesSettings.h"
#include "images/GalleryDialogs.h"
#include "images/gallery/ArchiveFilesThread.h"
#include "images/gallery/GalleryList.h"

#include <QFileInfo>
#include <QString>
#include <memory>
#include <vector>

class RxGalleryContainerControl;

namespace images {

class GalleryNeighbours;

class GalleryCommands {
public:
    GalleryCommands(RxGalleryContainerControl& mainView, GalleryList& gallery, ImagesSettings& settings,
                    GalleryNeighbours& neighbours);
    // Archives still running stop between two files and are joined.
    ~GalleryCommands();
    GalleryCommands(const GalleryCommands&) = delete;
    GalleryCommands& operator=(const GalleryCommands&) = delete;

    // The folder last shown in the main gallery by "Set Gallery Directory" or a category; the
    // main window's dialog opens there.
    QString lastGalleryPath;

    // Rebuilds "Set Gallery Category" from the categories folder; leaves it as it is when that
    // setting names no folder.
    void CreateCategoryMenuItems();
    // A category entry's folder: it becomes lastGalleryPath and the main gallery loads it.
    void showCategory(const QFileInfo& folder);

    // The three folder settings: the chosen folder's path is stored, nothing else.
    void _FileSetImageSaveDirectory_Action();
    void _FileSetTransmitImageDirectory_Action();
    void _FileSetCategoriesDirectory_Action();
    // Refused while the main gallery's load runs; the chosen folder is shown there.
    void _FileSetGalleryDirectory_Action();
    // Loads the save folder again on the main gallery once its load has finished.
    void _EditRefreshGalleryImages_Action();

    // Asks for a destination and archives the save folder into it.
    void _FileArchiveSavedImages_Action();
    // Starts an archive into the folder; when it ends the gallery list empties.
    void MoveSavedImagesToDirectory(const QFileInfo& folder);
    // The latest archive, or nullptr before the first.
    ArchiveFilesThread* theArchivedFilesMoveThread() const;
    bool archiveRunning() const;

    // Whether a load or an archive is changing the gallery list now.
    bool galleryBusy() const;
    // Why "Delete All Saved Images" would delete nothing now (a load or an archive runs, the
    // gallery lists no saved image), in plain words; empty when it may go ahead.
    QString deleteAllRefusal() const;
    // Asks, then deletes the listed saved pictures; when that would delete nothing, one message
    // says why instead.
    void _EditDeleteAllSavedImages_Action();
    void DeleteAllSavedImages();

private:
    void archiveEnded(ArchiveFilesThread* archive);
    std::optional<QFileInfo> chooseFolder(FolderChoice choice, const QString& initialPath);

    RxGalleryContainerControl& mainView_;
    GalleryList& gallery_;
    ImagesSettings& settings_;
    GalleryNeighbours& neighbours_;
    // The archives started since the last one ended, newest last: a new one runs beside an older
    // one still running, as both only move files that are still there.
    std::vector<std::unique_ptr<ArchiveFilesThread>> archives_;
};

} // namespace images
