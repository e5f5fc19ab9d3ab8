#include "images/panel/GalleryCommands.h"

#include "images/gallery/CategoryFolders.h"
#include "images/gallery/DeleteSavedImages.h"
#include "images/panel/CategoryMenuItem.h"
#include "images/panel/GalleryNeighbours.h"
#include "images/panel/RxGalleryContainerControl.h"

#include <QDir>
#include <QMenu>
#include <algorithm>

namespace images {

namespace {
// lastGalleryPath opens the dialog only when it holds more than this many characters.
constexpr qsizetype kShortestLastGalleryPath = 5;
// Lines of failure details a message shows; the rest are counted.
constexpr qsizetype kDetailLines = 10;

QString detailsOf(const QStringList& failures) {
    QStringList lines = failures.mid(0, kDetailLines);
    if (failures.size() > kDetailLines) {
        lines << QStringLiteral("... and %1 more").arg(failures.size() - kDetailLines);
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

GalleryCommands::GalleryCommands(RxGalleryContainerControl& mainView, GalleryList& gallery,
                                 ImagesSettings& settings, GalleryNeighbours& neighbours)
    : mainView_(mainView), gallery_(gallery), settings_(settings), neighbours_(neighbours) {}

GalleryCommands::~GalleryCommands() = default; // each archive stops and joins as it goes

// ---- Categories

void GalleryCommands::CreateCategoryMenuItems() {
    const std::optional<QList<CategoryMenuEntry>> entries =
        categoryMenuEntries(settings_.prefsCategoriesDirectory, settings_.prefsSaveDirectory);
    QMenu* menu = neighbours_.categoryMenu();
    if (!entries || menu == nullptr) {
        return;
    }
    // An entry chosen while the main window was closed runs this from inside its own action (the
    // new window's opening rebuilds the submenu): the old entries go once that action has returned.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    for (const CategoryMenuEntry& entry : *entries) {
        auto* item = new CategoryMenuItem(entry, neighbours_, menu); // owned by the menu
        // Like every item of the menu bar, its shortcut works in whichever window is in front.
        item->setShortcutContext(Qt::ApplicationShortcut);
        menu->addAction(item);
    }
}

void GalleryCommands::showCategory(const QFileInfo& folder) {
    lastGalleryPath = QDir::toNativeSeparators(folder.absoluteFilePath());
    mainView_.loadFolder(folder);
}

// ---- Folder commands

std::optional<QFileInfo> GalleryCommands::chooseFolder(FolderChoice choice, const QString& initialPath) {
    return neighbours_.dialogs().chooseFolder(folderDialogRequest(choice, initialPath));
}

void GalleryCommands::_FileSetImageSaveDirectory_Action() {
    if (const std::optional<QFileInfo> folder =
            chooseFolder(FolderChoice::SaveDirectory, settings_.prefsSaveDirectory)) {
        settings_.prefsSaveDirectory = QDir::toNativeSeparators(folder->absoluteFilePath());
    }
}

void GalleryCommands::_FileSetTransmitImageDirectory_Action() {
    if (const std::optional<QFileInfo> folder =
            chooseFolder(FolderChoice::TransmitDirectory, settings_.prefsTransmitImageDirectory)) {
        settings_.prefsTransmitImageDirectory = QDir::toNativeSeparators(folder->absoluteFilePath());
    }
}

void GalleryCommands::_FileSetCategoriesDirectory_Action() {
    if (const std::optional<QFileInfo> folder =
            chooseFolder(FolderChoice::CategoriesDirectory, settings_.prefsCategoriesDirectory)) {
        settings_.prefsCategoriesDirectory = QDir::toNativeSeparators(folder->absoluteFilePath());
    }
}

void GalleryCommands::_FileSetGalleryDirectory_Action() {
    if (mainView_.loading()) {
        return;
    }
    const QString initial = lastGalleryPath.size() > kShortestLastGalleryPath ? lastGalleryPath : QString();
    if (const std::optional<QFileInfo> folder = chooseFolder(FolderChoice::GalleryDirectory, initial)) {
        lastGalleryPath = QDir::toNativeSeparators(folder->absoluteFilePath());
        mainView_.loadFolder(*folder);
    }
}

void GalleryCommands::_EditRefreshGalleryImages_Action() {
    if (!mainView_.loadPicsThread || mainView_.loading()) {
        return;
    }
    mainView_.EnableNewFileChecking();
}

// ---- Archive

void GalleryCommands::_FileArchiveSavedImages_Action() {
    if (const std::optional<QFileInfo> folder = chooseFolder(FolderChoice::Archive, QString())) {
        MoveSavedImagesToDirectory(*folder);
    }
}

void GalleryCommands::MoveSavedImagesToDirectory(const QFileInfo& folder) {
    std::erase_if(archives_, [](const std::unique_ptr<ArchiveFilesThread>& a) { return !a->isRunning(); });
    auto archive = std::make_unique<ArchiveFilesThread>(settings_.prefsSaveDirectory);
    archive->f = folder;
    ArchiveFilesThread* started = archive.get();
    QObject::connect(started, &ArchiveFilesThread::done, started, [this, started] { archiveEnded(started); });
    archives_.push_back(std::move(archive));
    started->start();
}

ArchiveFilesThread* GalleryCommands::theArchivedFilesMoveThread() const {
    return archives_.empty() ? nullptr : archives_.back().get();
}

bool GalleryCommands::archiveRunning() const {
    return std::any_of(archives_.cbegin(), archives_.cend(),
                       [](const std::unique_ptr<ArchiveFilesThread>& a) { return a->isRunning(); });
}

void GalleryCommands::archiveEnded(ArchiveFilesThread* archive) {
    const ArchiveOutcome& outcome = archive->outcome();
    if (!outcome.ran) {
        return; // destination or save folder missing: nothing at all happened
    }
    // The files have left the save folder (or most have): the gallery starts empty, whichever
    // folder it showed.
    gallery_.clear();
    if (!outcome.failures.isEmpty()) {
        neighbours_.dialogs().showProblem(
            QStringLiteral("%1 of the saved images could not be archived and stay in the save folder.")
                .arg(outcome.failures.size()),
            detailsOf(outcome.failures));
    }
}

// ---- Delete-all

bool GalleryCommands::galleryBusy() const {
    return gallery_.runningLoad() != nullptr || archiveRunning();
}

QString GalleryCommands::deleteAllRefusal() const {
    // A load or an archive changes the list while it runs: what "all" means would shift under it.
    if (gallery_.runningLoad() != nullptr) {
        return kDeleteAllWhileLoading;
    }
    if (archiveRunning()) {
        return kDeleteAllWhileArchiving;
    }
    if (savedImagesListed(gallery_, settings_.prefsSaveDirectory) > 0) {
        return {};
    }
    return gallery_.isEmpty() ? kDeleteAllNothingListed : kDeleteAllOtherFolder;
}

void GalleryCommands::_EditDeleteAllSavedImages_Action() {
    if (const QString refusal = deleteAllRefusal(); !refusal.isEmpty()) {
        neighbours_.dialogs().showProblem(refusal, QString());
        return;
    }
    if (!neighbours_.dialogs().confirm(kDeleteAllQuestion)) {
        return;
    }
    // The question waited for the user: a load or an archive may have begun meanwhile.
    if (const QString refusal = deleteAllRefusal(); !refusal.isEmpty()) {
        neighbours_.dialogs().showProblem(refusal, QString());
        return;
    }
    DeleteAllSavedImages();
}

void GalleryCommands::DeleteAllSavedImages() {
    const DeleteOutcome outcome = images::DeleteAllSavedImages(gallery_, settings_.prefsSaveDirectory);
    mainView_.clearShown();
    if (!outcome.failures.isEmpty()) {
        neighbours_.dialogs().showProblem(
            QStringLiteral("%1 of the saved images could not be deleted.").arg(outcome.failures.size()),
            detailsOf(outcome.failures));
    }
}

} // namespace images
