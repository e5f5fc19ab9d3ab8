// The received gallery's context menu and keys on a real list and real folders, offscreen: the
// menu's items and numbers, the category entries copied from the File menu's submenu, rows removed
// through the freedesktop Trash, the choices acting only on the file they were made for, and files
// of the same name never replaced.
#include "GalleryTestSupport.h"
#include "images/gallery/ImageFiles.h"
#include "images/gallery/CategoryFolders.h"
#include "images/gallery/LoadGalleryPicsThread.h"
#include "images/gallery/VanishedFileSweep.h"
#include "images/panel/CategoryMenuItem.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "widgets/Canvas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using images::GalleryList;
using images::GalleryMenuChoice;
using images_test::bytesOf;
using images_test::namesOf;
using images_test::PictureFolder;
using images_test::StandInGalleryNeighbours;
using images_test::submenu;
using images_test::TestTrash;
using images_test::textsOf;
using images_test::waitUntil;

constexpr int kRowHeight = 148;

// A gallery view over the pictures of one folder, with the stand-in neighbours and main-window
// commands over the same view.
struct GalleryFixture {
    explicit GalleryFixture(const QStringList& names) {
        view.Timer1->stop();
        view.Timer3->stop();
        view.attach(gallery, settings, neighbours);
        neighbours.commands = &commands;
        for (const QString& name : names) {
            EXPECT_TRUE(gallery.AddNewFile(pictures.addPicture(name), images_test::photoLikePicture(32, 32)));
        }
        view.Timer1_Action();
        view.resize(858, 1000);
        view.show();
    }
    QString path(const QString& name) const { return pictures.filePath(name); }
    int rows() const { return view.Listbox1->model()->rowCount(); }
    int selected() const {
        const QModelIndexList rows = view.Listbox1->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    void select(int row) {
        view.Listbox1->selectionModel()->select(view.Listbox1->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect);
    }
    // Opens the context menu on the row and chooses the item of that number (in a submenu too).
    bool choose(int row, int number) {
        QMenu menu;
        if (!view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, row * kRowHeight + 20)) {
            return false;
        }
        return chooseIn(menu, number);
    }
    bool chooseIn(QMenu& menu, int number) {
        for (QAction* item : menu.actions()) {
            if (item->menu() != nullptr && chooseIn(*item->menu(), number)) {
                return true;
            }
            if (item->data().canConvert<GalleryMenuChoice>() && item->data().value<GalleryMenuChoice>().number == number) {
                return view.rowsControl().Listbox1_ContextualMenuAction(*item);
            }
        }
        return false;
    }
    bool key(Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        return QApplication::sendEvent(view.Listbox1, &press) && press.isAccepted();
    }

    PictureFolder pictures;
    GalleryList gallery;
    ImagesSettings settings;
    StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    images::GalleryCommands commands{view, gallery, settings, neighbours};
};

// The path a .trashinfo file says its file came from.
QString trashedFrom(const QByteArray& info) {
    for (const QByteArray& line : info.split('\n')) {
        if (line.startsWith("Path=")) {
            return QUrl::fromPercentEncoding(line.mid(5));
        }
    }
    return {};
}

QList<int> numbersOf(const QMenu& menu) {
    QList<int> numbers;
    for (const QAction* item : menu.actions()) {
        numbers << item->data().value<GalleryMenuChoice>().number;
    }
    return numbers;
}

// A categories folder: six files, the folder "b7" at position 7, files up to position 99, the
// folder "R&D" at 100 and the folder "zz-late" at 101.
void fillCategories(const PictureFolder& categories) {
    for (int i = 1; i <= 6; ++i) {
        categories.addBytes(QStringLiteral("a%1.txt").arg(i), "x");
    }
    QDir dir(categories.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("b7")));
    for (int i = 8; i <= 99; ++i) {
        categories.addBytes(QStringLiteral("c%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
    }
    ASSERT_TRUE(dir.mkdir(QStringLiteral("R&D")));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("zz-late")));
}

TEST(GalleryMenu, WithoutCategoriesOnlyCopyAndDeleteAndOffTheRowsNoMenu) {
    GalleryFixture g({"a.png", "b.png", "c.png"});
    QAction* kept = g.neighbours.menu.addAction(QStringLiteral("kept"));
    QMenu menu;
    ASSERT_TRUE(g.view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, 2 * kRowHeight + 20));
    EXPECT_EQ(g.view.contextualRow(), 2);
    EXPECT_EQ(textsOf(menu), (QStringList{"Copy Image", "Delete image"}));
    EXPECT_EQ(numbersOf(menu), (QList<int>{3, 4}));
    EXPECT_EQ(g.neighbours.menu.actions(), QList<QAction*>{kept}); // the File submenu is left alone

    // Below the last row, and at a negative position: no menu, and the row goes back to 0.
    QMenu below;
    EXPECT_FALSE(g.view.rowsControl().Listbox1_ConstructContextualMenu(below, 20, 3 * kRowHeight + 20));
    EXPECT_EQ(g.view.contextualRow(), 0);
    EXPECT_TRUE(below.isEmpty());
    g.view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, kRowHeight + 20);
    EXPECT_FALSE(g.view.rowsControl().Listbox1_ConstructContextualMenu(below, -1, 20));
    EXPECT_EQ(g.view.contextualRow(), 0);
}

TEST(GalleryMenu, CategoriesByPositionAmongTheFirstHundredEntriesAndTheCategoryEntriesCopied) {
    GalleryFixture g({"a.png"});
    PictureFolder categories;
    fillCategories(categories);
    g.settings.prefsCategoriesDirectory = categories.path();
    g.settings.prefsSaveDirectory = g.pictures.path();

    QMenu menu;
    ASSERT_TRUE(g.view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, 20));
    EXPECT_EQ(textsOf(menu), (QStringList{"Copy Image", "Delete image", "Move To", "Copy To", "Set Gallery Category"}));
    QMenu* moveTo = submenu(menu, QStringLiteral("Move To"));
    QMenu* copyTo = submenu(menu, QStringLiteral("Copy To"));
    ASSERT_TRUE(moveTo && copyTo);
    // "&" is shown as itself; the 101st entry is never offered.
    EXPECT_EQ(textsOf(*moveTo), (QStringList{"b7", "R&&D"}));
    EXPECT_EQ(numbersOf(*moveTo), (QList<int>{1007, 1100}));
    EXPECT_EQ(textsOf(*copyTo), (QStringList{"b7", "R&&D"}));
    EXPECT_EQ(numbersOf(*copyTo), (QList<int>{2007, 2100}));

    // The File menu's submenu was rebuilt and copied whole: same texts, tags and shortcuts.
    QMenu* entries = submenu(menu, QStringLiteral("Set Gallery Category"));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(textsOf(*entries), (QStringList{"Saved Images", "b7", "R&&D"}));
    EXPECT_EQ(textsOf(g.neighbours.menu), textsOf(*entries));
    QStringList tags;
    QStringList shortcuts;
    for (QAction* item : entries->actions()) {
        auto* entry = qobject_cast<images::CategoryMenuItem*>(item);
        ASSERT_NE(entry, nullptr);
        tags << entry->Tag();
        shortcuts << entry->shortcut().toString();
    }
    EXPECT_EQ(tags, (QStringList{g.pictures.path(), categories.filePath("b7"), categories.filePath("R&D")}));
    EXPECT_EQ(shortcuts, (QStringList{"Ctrl+0", "Ctrl+1", "Ctrl+2"}));

    // A categories folder whose first hundred entries hold no folder: empty submenus, and only
    // "Saved Images" to choose.
    PictureFolder noFolders;
    for (int i = 0; i < 100; ++i) {
        noFolders.addBytes(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
    }
    ASSERT_TRUE(QDir(noFolders.path()).mkdir(QStringLiteral("zz")));
    g.settings.prefsCategoriesDirectory = noFolders.path();
    QMenu bare;
    ASSERT_TRUE(g.view.rowsControl().Listbox1_ConstructContextualMenu(bare, 20, 20));
    EXPECT_TRUE(submenu(bare, QStringLiteral("Move To"))->isEmpty());
    EXPECT_TRUE(submenu(bare, QStringLiteral("Copy To"))->isEmpty());
    EXPECT_EQ(textsOf(*submenu(bare, QStringLiteral("Set Gallery Category"))), QStringList{"Saved Images"});
}

TEST(GalleryMenu, TwelveCategoriesGetShortcutsOneToNineAndShortTagsDoNothing) {
    PictureFolder categories;
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("cat%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    const auto entries = images::categoryMenuEntries(categories.path(), QStringLiteral("/sv"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(entries->at(i).shortcut, i <= 9 ? i : -1) << i;
    }
    EXPECT_EQ(entries->at(12).text, QStringLiteral("cat12"));
    // An invalid categories folder: no entries at all (the submenu stays as it was).
    EXPECT_FALSE(images::categoryMenuEntries(categories.filePath("missing"), QStringLiteral("/sv")));
    EXPECT_FALSE(images::categoryMenuEntries(QString(), QStringLiteral("/sv")));
    // "Saved Images" without a save folder, a removed folder: nothing to show.
    EXPECT_FALSE(images::categoryTagFolder(QStringLiteral("/sv")));
    EXPECT_FALSE(images::categoryTagFolder(categories.filePath("gone")));
    EXPECT_TRUE(images::categoryTagFolder(categories.filePath("cat01")));
}

TEST(GalleryMenu, RemovedRowsGoToTheTrashAndTheSelectionFollows) {
    struct Case {
        const char* what;
        QStringList names;
        int selectedBefore;
        int removed;
        int selectedAfter;
    };
    const Case cases[] = {
        {"the last of three", {"a.png", "b.png", "c.png"}, 2, 2, 1},
        {"the only row", {"a.png"}, 0, 0, -1},
        {"an unselected row", {"a.png", "b.png", "c.png"}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTrash trash;
        GalleryFixture g(c.names);
        g.select(c.selectedBefore);
        const QString gone = g.path(c.names.at(c.removed));
        ASSERT_TRUE(g.choose(c.removed, 4));
        ASSERT_TRUE(images_test::settled(g.view));
        QStringList left = c.names;
        left.removeAt(c.removed);
        EXPECT_EQ(namesOf(g.gallery), left);
        EXPECT_EQ(g.rows(), left.size());
        EXPECT_EQ(g.selected(), c.selectedAfter);
        EXPECT_FALSE(QFile::exists(gone));
        ASSERT_EQ(trash.names().size(), 1);
        EXPECT_EQ(trashedFrom(trash.info(trash.names().first())), gone);
        if (c.selectedAfter < 0) {
            EXPECT_FALSE(g.view.imageToDisplay); // an empty preview
        } else {
            ASSERT_TRUE(g.view.imageToDisplay); // the newly selected row is shown
        }
    }
}

TEST(GalleryMenu, ATrashThatRefusesKeepsTheFileAndRowAndSaysWhy) {
    TestTrash trash;
    trash.block();
    GalleryFixture g({"a.png", "b.png"});
    g.select(1);
    ASSERT_TRUE(g.choose(0, 4));
    EXPECT_TRUE(g.key(Qt::Key_Delete, QStringLiteral("\x7f")));
    EXPECT_TRUE(QFile::exists(g.path("a.png")));
    EXPECT_TRUE(QFile::exists(g.path("b.png")));
    EXPECT_EQ(namesOf(g.gallery), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.selected(), 1);
    ASSERT_EQ(g.neighbours.answers.problems.size(), 2);
    EXPECT_TRUE(g.neighbours.answers.problems.first().contains("a.png"));
}

TEST(GalleryMenu, KeysTrashTheSelectedRowsFileAndJumpToTheEnds) {
    TestTrash trash;
    GalleryFixture g({"a.png", "b.png", "c.png", "d.png"});
    EXPECT_TRUE(g.key(Qt::Key_Backspace, QStringLiteral("\b"))); // no row selected: consumed, nothing
    EXPECT_EQ(g.gallery.count(), 4);
    EXPECT_TRUE(g.key(Qt::Key_End));
    EXPECT_EQ(g.selected(), 3);
    EXPECT_TRUE(g.key(Qt::Key_Home));
    EXPECT_EQ(g.selected(), 0);
    g.select(1);
    EXPECT_TRUE(g.key(Qt::Key_Backspace, QStringLiteral("\b")));
    EXPECT_TRUE(g.key(Qt::Key_Delete, QStringLiteral("\x7f")));
    EXPECT_EQ(namesOf(g.gallery), (QStringList{"a.png", "d.png"}));
    EXPECT_EQ(trash.names().size(), 2);
    EXPECT_EQ(g.selected(), 1);
    EXPECT_FALSE(g.view.rowsControl().Listbox1_KeyDown(QStringLiteral("a"))); // other keys go on to the list
    EXPECT_TRUE(g.neighbours.answers.problems.isEmpty());

    GalleryFixture empty({});
    EXPECT_TRUE(empty.key(Qt::Key_Home));
    EXPECT_TRUE(empty.key(Qt::Key_End));
    EXPECT_EQ(empty.selected(), -1);
}

TEST(GalleryMenu, AChoiceActsOnlyOnTheFileItWasMadeFor) {
    TestTrash trash;
    PictureFolder categories;
    ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("b7")));
    GalleryFixture g({"a.png", "b.png", "c.png"});
    g.settings.prefsCategoriesDirectory = categories.path();

    // A reload between the menu and the choice: the file the menu was opened on is no longer
    // listed, so "Delete image" touches nothing.
    QMenu menu;
    ASSERT_TRUE(g.view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, kRowHeight + 20));
    PictureFolder other;
    other.addPicture(QStringLiteral("x.png"));
    other.addPicture(QStringLiteral("y.png"));
    images::LoadGalleryPicsThread reload(g.gallery, other.path());
    reload.start();
    ASSERT_TRUE(waitUntil([&] { return reload.loadPicsThreadDone(); }));
    g.view.Timer1_Action();
    ASSERT_TRUE(g.chooseIn(menu, 4));
    EXPECT_TRUE(trash.names().isEmpty());
    EXPECT_EQ(namesOf(g.gallery), (QStringList{"x.png", "y.png"}));
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        EXPECT_TRUE(QFile::exists(g.path(name))) << name;
    }

    // The sweep takes a vanished file's entry before Backspace: the row the selection stands on
    // now lists another picture, which is not touched.
    GalleryFixture h({"a.png", "b.png", "c.png"});
    h.select(1);
    ASSERT_TRUE(QFile::remove(h.path("b.png")));
    int position = 0;
    images::sweepVanishedFiles(h.gallery, position);
    ASSERT_EQ(namesOf(h.gallery), (QStringList{"a.png", "c.png"}));
    EXPECT_TRUE(h.key(Qt::Key_Backspace, QStringLiteral("\b")));
    EXPECT_TRUE(QFile::exists(h.path("c.png")));
    EXPECT_EQ(namesOf(h.gallery), (QStringList{"a.png", "c.png"}));
    EXPECT_TRUE(trash.names().isEmpty());

    // The category folder is renamed after the menu was built, and another folder stands at its
    // position now: neither receives the file.
    GalleryFixture m({"a.png"});
    m.settings.prefsCategoriesDirectory = categories.path();
    QMenu moves;
    ASSERT_TRUE(m.view.rowsControl().Listbox1_ConstructContextualMenu(moves, 20, 20));
    ASSERT_TRUE(QDir(categories.path()).rename(QStringLiteral("b7"), QStringLiteral("renamed")));
    ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("a-new")));
    ASSERT_TRUE(m.chooseIn(moves, 1001));
    EXPECT_TRUE(QFile::exists(m.path("a.png")));
    EXPECT_EQ(m.gallery.count(), 1);
    EXPECT_TRUE(QDir(categories.filePath("renamed")).isEmpty());
    EXPECT_TRUE(QDir(categories.filePath("a-new")).isEmpty());
}

TEST(GalleryMenu, MoveAndCopyKeepTheNameAndNeverReplaceAFile) {
    PictureFolder categories;
    ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("keep")));
    struct Case {
        const char* what;
        int number;
        bool rowStays;
    };
    for (const Case& c : {Case{"move", 1001, false}, Case{"copy", 2001, true}}) {
        SCOPED_TRACE(c.what);
        GalleryFixture g({"a.png", "b.png"});
        g.settings.prefsCategoriesDirectory = categories.path();
        const QByteArray picture = bytesOf(g.path("b.png"));
        ASSERT_TRUE(g.choose(1, c.number));
        EXPECT_EQ(bytesOf(categories.filePath("keep/b.png")), picture);
        EXPECT_EQ(QFile::exists(g.path("b.png")), c.rowStays);
        EXPECT_EQ(g.gallery.count(), c.rowStays ? 2 : 1);

        // A file of that name is there now: both stay byte for byte, the row stays, a message says why.
        const QByteArray before = bytesOf(g.path("a.png"));
        categories.addBytes(QStringLiteral("keep/a.png"), "already here");
        ASSERT_TRUE(g.choose(0, c.number));
        EXPECT_EQ(bytesOf(categories.filePath("keep/a.png")), QByteArray("already here"));
        EXPECT_EQ(bytesOf(g.path("a.png")), before);
        EXPECT_EQ(g.gallery.indexOf(g.path("a.png")), 0);
        ASSERT_EQ(g.neighbours.answers.problems.size(), 1);
        EXPECT_TRUE(g.neighbours.answers.problems.first().contains("already there"));
        QFile::remove(categories.filePath("keep/a.png"));
        QFile::remove(categories.filePath("keep/b.png"));
    }
}

TEST(GalleryMenu, AnUnwritableDestinationKeepsTheFileAndRowAndSaysWhy) {
    PictureFolder categories;
    ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("locked")));
    QFile::setPermissions(categories.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    GalleryFixture g({"a.png"});
    // The pictures' own folder may be written by everyone: only the destination refuses.
    QFile::setPermissions(g.pictures.path(), QFileDevice::Permissions(0x7777));
    g.settings.prefsCategoriesDirectory = categories.path();
    {
        images_test::Unprivileged nobody;
        ASSERT_TRUE(g.choose(0, 1001));
        ASSERT_TRUE(g.choose(0, 2001));
    }
    EXPECT_TRUE(QFile::exists(g.path("a.png")));
    EXPECT_EQ(g.gallery.count(), 1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.neighbours.answers.problems.size(), 2);
    EXPECT_TRUE(QDir(categories.filePath("locked")).isEmpty());
}

TEST(GalleryMenu, CopyImagePutsTheWholeDecodedPictureOnTheClipboard) {
    GalleryFixture g({"a.png", "b.png"});
    g.pictures.addPicture(QStringLiteral("a.png"), QSize(640, 496));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ASSERT_TRUE(g.choose(0, 3));
    ASSERT_TRUE(images_test::settled(g.view));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(640, 496));
    EXPECT_FALSE(g.view.imageFileToDisplay) << "the copied picture is not what the view shows";
    // A file deleted outside the program: the clipboard keeps what it held.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ASSERT_TRUE(QFile::remove(g.path("b.png")));
    ASSERT_TRUE(g.choose(1, 3));
    ASSERT_TRUE(images_test::settled(g.view));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(g.gallery.count(), 2);
    // ... and says so.
    ASSERT_EQ(g.neighbours.answers.problems.size(), 1);
    EXPECT_TRUE(
        g.neighbours.answers.problems.first().startsWith(QStringLiteral("The image was not copied. | ")));
    EXPECT_TRUE(g.neighbours.answers.problems.first().contains(QStringLiteral("b.png is gone")));
}

// What a view shows once its preview has been read: the displayed file's name and whether the
// preview holds that file's picture, or "" with an empty preview.
QString shownIn(RxGalleryContainerControl& view) {
    if (!images_test::settled(view)) {
        return QStringLiteral("a preview never read");
    }
    if (!view.imageFileToDisplay) {
        return view.imageToDisplay ? QStringLiteral("a picture without its file") : QString();
    }
    const std::optional<QImage> picture = images::TryToOpenImageFile(view.imageFileToDisplay);
    if (!view.imageToDisplay || !picture || *view.imageToDisplay != *picture) {
        return QStringLiteral("another picture than ") + view.imageFileToDisplay->fileName();
    }
    return view.imageFileToDisplay->fileName();
}

TEST(GalleryMenu, ThePreviewAndTheFileNameFollowTheListInBothViews) {
    struct Case {
        const char* what;
        std::function<void(GalleryFixture&, RxGalleryContainerControl& other)> act;
        const char* shownInMain;
        const char* shownInOther;
    };
    const auto waitForLoad = [](GalleryFixture& g) {
        ASSERT_TRUE(waitUntil([&] { return !g.view.loading(); }));
    };
    const Case cases[] = {
        {"a category shown",
         [&](GalleryFixture& g, RxGalleryContainerControl&) {
             g.commands.showCategory(QFileInfo(g.settings.prefsCategoriesDirectory + QStringLiteral("/birds")));
             waitForLoad(g);
         },
         "", ""},
        {"the save folder loaded again",
         [&](GalleryFixture& g, RxGalleryContainerControl&) {
             g.view.EnableNewFileChecking();
             waitForLoad(g);
         },
         "", ""},
        // A view whose selected row leaves selects the row that followed, as the one acting does.
        {"the shown row moved to a category from the main view",
         [](GalleryFixture& g, RxGalleryContainerControl&) { ASSERT_TRUE(g.choose(1, 1001)); }, "c.png", "c.png"},
        {"the shown row trashed in the other view",
         [](GalleryFixture&, RxGalleryContainerControl& other) {
             other.rowsControl().Listbox1_KeyDown(QStringLiteral("\x7f"));
         },
         "c.png", "c.png"},
        {"a row above the shown one trashed", [](GalleryFixture& g, RxGalleryContainerControl&) { ASSERT_TRUE(g.choose(0, 4)); },
         "b.png", "b.png"},
        {"another row's picture copied to the clipboard",
         [](GalleryFixture& g, RxGalleryContainerControl&) { ASSERT_TRUE(g.choose(2, 3)); }, "b.png", "b.png"},
        {"another row copied to a category",
         [](GalleryFixture& g, RxGalleryContainerControl&) { ASSERT_TRUE(g.choose(2, 2001)); }, "b.png", "b.png"},
        {"the save folder archived",
         [](GalleryFixture& g, RxGalleryContainerControl&) {
             PictureFolder archive;
             g.commands.MoveSavedImagesToDirectory(archive.info());
             ASSERT_TRUE(waitUntil([&] { return !g.commands.archiveRunning(); }));
         },
         "", ""},
        {"the shown file gone outside the program",
         [](GalleryFixture& g, RxGalleryContainerControl&) {
             ASSERT_TRUE(QFile::remove(g.path("b.png")));
             int position = 0;
             images::sweepVanishedFiles(g.gallery, position);
         },
         "c.png", "c.png"},
        {"every file gone",
         [](GalleryFixture& g, RxGalleryContainerControl&) {
             for (const char* name : {"a.png", "b.png", "c.png"}) {
                 ASSERT_TRUE(QFile::remove(g.path(name)));
             }
             int position = 0;
             images::sweepVanishedFiles(g.gallery, position);
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTrash trash;
        PictureFolder categories;
        ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("birds")));
        categories.addPicture(QStringLiteral("birds/robin.png"), QSize(64, 48));
        GalleryFixture g({"a.png", "b.png", "c.png"});
        g.pictures.addPicture(QStringLiteral("b.png"), QSize(320, 256)); // b's picture differs from a's and c's
        g.settings.prefsSaveDirectory = g.pictures.path();
        g.settings.prefsCategoriesDirectory = categories.path();
        RxGalleryContainerControl other; // the gallery window's view of the same list
        other.Timer1->stop();
        other.Timer3->stop();
        other.attach(g.gallery, g.settings, g.neighbours);
        other.resize(858, 1000);
        g.view.selectRow(1); // as a click selects it
        other.selectRow(1);
        ASSERT_EQ(shownIn(g.view), QStringLiteral("b.png"));
        ASSERT_EQ(shownIn(other), QStringLiteral("b.png"));

        c.act(g, other);
        EXPECT_EQ(shownIn(g.view), QString::fromLatin1(c.shownInMain));
        EXPECT_EQ(shownIn(other), QString::fromLatin1(c.shownInOther));
        // The row the selection stands on lists the picture shown, and no rows stand beyond the list.
        for (RxGalleryContainerControl* view : {&g.view, &other}) {
            EXPECT_LE(view->Listbox1->model()->rowCount(), g.gallery.count());
            const int row = view->selectedRow();
            EXPECT_EQ(row >= 0 ? g.gallery.imageName(row) : QString(),
                      view->imageFileToDisplay ? view->imageFileToDisplay->fileName() : QString());
        }
    }
}

} // namespace
