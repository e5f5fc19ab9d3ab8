/*
 * Turns context menu choices and key presses on the received gallery's list into work on picture
 * files: copying to the clipboard, trashing, and moving or copying into category folders. Building
 * the menu records the clicked row's file path, and the action handler later passes that path to
 * one of three workers; the key handler passes the selected file's path to the trashing one. Each
 * worker looks the path up in the gallery list and stops when it is not listed. A row leaves the
 * view once its file has been trashed or moved, or when a move finds the file already gone.
 */
#include "images/panel/RxGalleryRowsControl.h"

#include "common/FileUtils.h"
#include "images/GalleryDialogs.h"
#include "images/gallery/CategoryFolders.h"
#include "images/gallery/GalleryFileMoves.h"
#include "images/gallery/ImageFiles.h"
#include "images/panel/CategoryMenuItem.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/GalleryNeighbours.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "widgets/EventWiring.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <memory>

namespace images {

namespace {

// Item numbers of the context menu.
constexpr int kCopyImage = 3;
constexpr int kDeleteImage = 4;
// A move or copy item's number is its range's base plus the category's position: position 5 gives
// 1005 under Move To and 2005 under Copy To. The bases themselves belong to neither range, so
// positions have to start at 1.
constexpr int kMoveTo = 1000;
constexpr int kCopyTo = 2000;
constexpr int kCategoryNumbers = 1000; // each range holds the numbers of up to 999 positions

// The keys as the list's KeyDown gives them.
constexpr char16_t kHome = 1;
constexpr char16_t kEnd = 4;
constexpr char16_t kBackspace = 8;
constexpr char16_t kDelete = 127;

// A copied picture's file as another program may take it.
struct EncodedPicture {
    // Filled in by the reading job, and used as the clipboard format under which the bytes are
    // offered.
    QString mimeType;
    QByteArray bytes;
};

// Qt takes a single & in a menu text as the mark of a shortcut letter, so each one is doubled: a
// folder "A & B" goes in as "A && B" and shows as "A & B". The choice travels on the item as a
// QVariant, which needs the metatype declaration at the end of the header.
QAction* addChoice(QMenu& menu, const QString& text, const GalleryMenuChoice& choice) {
    QAction* item = menu.addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setData(QVariant::fromValue(choice));
    return item;
}

} // namespace

// The handlers can fire from here on, while gallery_, settings_ and neighbours_ stay null until
// attach, so they test these pointers before using them.
RxGalleryRowsControl::RxGalleryRowsControl(RxGalleryContainerControl& view) : view_(view) {
    wire(view.Listbox1).keyDown(*this, &RxGalleryRowsControl::Listbox1_KeyDown);
    // A context click lands on the rows area, which reports it in its own coordinates.
    wire(view.Listbox1->viewport())
        .constructContextualMenu(*this, &RxGalleryRowsControl::Listbox1_ConstructContextualMenu)
        .contextualMenuAction(*this, &RxGalleryRowsControl::Listbox1_ContextualMenuAction);
}

void RxGalleryRowsControl::attach(GalleryList& gallery, const ImagesSettings& settings,
                                  GalleryNeighbours& neighbours) {
    // Only addresses are kept, so the settings and neighbours must outlive the handlers' use of
    // them. The gallery sits in a QPointer, which turns null by itself when the list is destroyed,
    // and the same null tests cover that case.
    gallery_ = &gallery;
    settings_ = &settings;
    neighbours_ = &neighbours;
}

bool RxGalleryRowsControl::Listbox1_ConstructContextualMenu(QMenu& base, int x, int y) {
    // Off the items indexAt gives an invalid index, whose row is -1.
    contextualRow = view_.Listbox1->indexAt(QPoint(x, y)).row();
    // The row comes from the view but the count from the gallery, so both ends are tested before
    // imageFile is called: with 5 pictures, rows 0 to 4 pass and -1 or 5 do not.
    if (!gallery_ || contextualRow < 0 || contextualRow >= gallery_->count() || x < 0 || y < 0) {
        contextualRow = 0;
        // A contextualRow of 0 also means the first row; the cleared path is what tells the two
        // cases apart.
        contextualFile_.clear();
        return false;
    }
    contextualFile_ = gallery_->imageFile(contextualRow).filePath();
    addChoice(base, QStringLiteral("Copy Image"), {kCopyImage, {}});
    addChoice(base, QStringLiteral("Delete image"), {kDeleteImage, {}});
    if (neighbours_ == nullptr || settings_ == nullptr) {
        return true;
    }
    const std::optional<QList<CategoryFolder>> categories =
        categoryFolders(settings_->prefsCategoriesDirectory);
    // Without a category list the menu is still shown, but with its two picture items only: the
    // File menu's entries below are left out too.
    if (!categories) {
        return true;
    }
    auto* moveTo = new QMenu(QStringLiteral("Move To"), &base); // owned by the menu
    auto* copyTo = new QMenu(QStringLiteral("Copy To"), &base);
    for (const CategoryFolder& category : *categories) {
        // The path on the item decides the destination; the number only tells a move from a copy.
        addChoice(*moveTo, category.name, {kMoveTo + category.position, category.path});
        addChoice(*copyTo, category.name, {kCopyTo + category.position, category.path});
    }
    base.addMenu(moveTo);
    base.addMenu(copyTo);

    // The File menu's category entries, rebuilt by the main window (opened anew when closed),
    // then copied here.
    if (GalleryCommands* main = neighbours_->mainWindowGallery()) {
        // Has to run before categoryMenu() is asked for below, or the copies would be taken from
        // entries built earlier.
        main->CreateCategoryMenuItems();
    }
    if (QMenu* fileEntries = neighbours_->categoryMenu()) {
        QMenu* entries = base.addMenu(fileEntries->title());
        for (QAction* item : fileEntries->actions()) {
            if (const auto* category = qobject_cast<CategoryMenuItem*>(item)) {
                category->copyInto(*entries);
            }
        }
    }
    return true;
}

bool RxGalleryRowsControl::Listbox1_ContextualMenuAction(QAction& item) {
    // Only items made by addChoice carry a GalleryMenuChoice.
    if (!item.data().canConvert<GalleryMenuChoice>()) {
        return true; // a category entry runs its own action
    }
    const auto choice = item.data().value<GalleryMenuChoice>();
    if (choice.number == kCopyImage) {
        copyPictureOf(contextualFile_);
    } else if (choice.number == kDeleteImage) {
        trashListedFile(contextualFile_);
    } else if ((choice.number > kMoveTo && choice.number < kMoveTo + kCategoryNumbers) ||
               (choice.number > kCopyTo && choice.number < kCopyTo + kCategoryNumbers)) {
        // Numbers 1001 to 1999 and 2001 to 2999 arrive here. The whole choice goes along, since
        // the worker needs both its number and its folder.
        moveOrCopyListedFile(contextualFile_, choice);
    }
    return true;
}

bool RxGalleryRowsControl::Listbox1_KeyDown(const QString& key) {
    // Each handled key is a single character, and at(0) below needs a text that is not empty.
    if (key.size() != 1) {
        return false;
    }
    switch (key.at(0).unicode()) {
    case kBackspace:
    case kDelete:
        // With no selected file nothing is trashed, yet the key still counts as consumed.
        if (view_.selectedRow() >= 0 && !view_.selectedFile().isEmpty()) {
            trashListedFile(view_.selectedFile());
        }
        return true;
    case kHome:
        if (view_.Listbox1->model()->rowCount() > 0) {
            view_.selectRow(0);
        }
        return true;
    case kEnd:
        // The last index is the count less one: 12 rows give 11, and an empty list gives -1.
        view_.selectRow(view_.Listbox1->model()->rowCount() - 1);
        return true;
    default:
        return false;
    }
}

// The work is split in two: a reading function that opens the file, and a completion that fills
// the clipboard. The loader hands over only the picture, so the file's bytes reach the completion
// through a struct that both functions share.
void RxGalleryRowsControl::copyPictureOf(const QString& path) {
    if (!gallery_ || gallery_->indexOf(path) < 0) {
        return;
    }
    const QFileInfo file(path);
    // Held as a shared pointer and captured by value, so the reading keeps its budget even if the
    // gallery goes away meanwhile.
    const std::shared_ptr<pictures::MemoryBudget> budget = gallery_->readingBudget();
    auto encoded = std::make_shared<EncodedPicture>();
    const pictures::PictureSource source =
        pictures::PictureSource::made([file, budget, encoded](const std::stop_token& stop) {
            // Taken before the file is opened and kept in a local until the function returns, so
            // the budget covers the whole reading.
            const pictures::MemoryBudget::Grant reading = budget->acquire(thumbnailReadingBytes(file));
            std::optional<ImageFileContents> contents = openImageFileWhole(file, stop);
            if (!contents) {
                return pictures::PictureReading{
                    std::nullopt, QDir::toNativeSeparators(file.filePath()) +
                                      QStringLiteral(" is gone or holds no picture that can be read.")};
            }
            encoded->mimeType = contents->format == pictures::PictureFormat::Jpeg
                                    ? QStringLiteral("image/jpeg")
                                    : QStringLiteral("image/png");
            // Stored before the function returns, so the bytes are in place when the completion
            // looks at them.
            encoded->bytes = std::move(contents->bytes);
            return pictures::PictureReading{std::move(contents->picture), {}};
        });
    // The middle function passes the picture on unchanged: the clipboard gets it at full size.
    copying_.load(
        source, [](const QImage& picture) { return std::optional<QImage>(picture); },
        [this, encoded](const pictures::LoadedPicture<QImage>& loaded) {
            if (!loaded.ready) {
                if (neighbours_ != nullptr) {
                    neighbours_->dialogs().showProblem(QStringLiteral("The image was not copied."),
                                                       loaded.failure);
                }
                return;
            }
            // The picture, and the file's own bytes for a program that asks for them: the window's
            // thread then never encodes a picture of many megapixels again when it is pasted.
            auto* data = new QMimeData;
            data->setImageData(*loaded.ready);
            data->setData(encoded->mimeType, encoded->bytes);
            QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
        });
}

void RxGalleryRowsControl::trashListedFile(const QString& path) {
    if (!gallery_ || path.isEmpty()) {
        return;
    }
    // Looked up afresh from the path: if two rows came in above row 4, the file is found at row 6.
    const qsizetype row = gallery_->indexOf(path);
    if (row < 0) {
        return;
    }
    QString error;
    // A refusal returns before removeRow, so the list keeps showing a file that is still in its
    // folder.
    if (!MoveFileToTrash(QFileInfo(path), &error)) {
        if (neighbours_ != nullptr) {
            neighbours_->dialogs().showProblem(QStringLiteral("The image was not moved to the Trash."),
                                               error);
        }
        return;
    }
    view_.removeRow(int(row));
}

void RxGalleryRowsControl::moveOrCopyListedFile(const QString& path, const GalleryMenuChoice& choice) {
    if (!gallery_ || path.isEmpty()) {
        return;
    }
    const qsizetype row = gallery_->indexOf(path);
    // The folder the entry named when the menu was built; renamed or gone since, nothing is done.
    const std::optional<QFileInfo> destination = existingFolder(choice.destination);
    if (row < 0 || !destination) {
        return;
    }
    // One comparison is enough because the action handler has already checked the ranges: 1003
    // moves, 2003 copies.
    const bool move = choice.number < kCopyTo;
    const QFileInfo file(path);
    if (!file.exists()) {
        // Nothing to move or copy; a row whose file is gone leaves the gallery as the sweep would.
        if (move) {
            view_.removeRow(int(row));
        }
        return;
    }
    const FileMoveOutcome outcome =
        move ? moveFileInto(file, *destination) : copyFileInto(file, *destination);
    if (!outcome.done) {
        if (neighbours_ != nullptr) {
            neighbours_->dialogs().showProblem(move ? QStringLiteral("The image was not moved.")
                                                    : QStringLiteral("The image was not copied."),
                                               outcome.failure);
        }
        return;
    }
    // A copy leaves the original where it was, so its row stays.
    if (move) {
        view_.removeRow(int(row));
    }
}

} // namespace images
