// The gallery's actions through the station's real menus and windows, offscreen: the File menu's
// category entries made at the main window's opening, the folder and bulk commands chosen from the
// menu bar, a category chosen in the gallery window after the main window was closed, and the
// transmit gallery's picture made the image to transmit and the editor's background.
#include "GalleryTestSupport.h"
#include "app/App.h"
#include "app/AppGalleryNeighbours.h"
#include "app/Station.h"
#include "editor/DragCanvasModel.h"
#include "editor/panel/EditorPanel.h"
#include "images/panel/CategoryMenuItem.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "images/panel/TXGalleryContainerControl.h"
#include "support/WindowFocus.h"
#include "testengine/TestEngineControl.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/RxImageGalleryWindow.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using images_test::AnsweringDialogs;
using images_test::namesOf;
using images_test::PictureFolder;
using images_test::submenu;
using images_test::textsOf;
using images_test::waitUntil;
using test_support::bringToFront;

// Dereferences the instance without a check, so an App has to exist before a test of this file
// runs. It is one App for them all: settings, gallery list and menu bar carry over from test to
// test unless SetUp puts them back.
App& app() {
    return *App::instance();
}

class GalleryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closing a window does not yet destroy it. Objects given to deleteLater go when their
        // DeferredDelete event is delivered, and no event loop is running here to do that, so the
        // events are sent by hand. Windows left by an earlier test are thus gone before the
        // settings change under them.
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().settings() = AppSettings{};
        saved.addPicture(QStringLiteral("saved1.png"));
        saved.addPicture(QStringLiteral("saved2.png"));
        // The ampersand in the last name is there for the menu texts, where it has to appear
        // doubled.
        for (const char* name : {"birds", "planes", "rain & snow"}) {
            ASSERT_TRUE(QDir(categories.path()).mkdir(QString::fromLatin1(name)));
        }
        categories.addPicture(QStringLiteral("birds/robin.png"));
        // Both folders have to be set before window1() below: the window's opening loads the save
        // folder into the gallery and makes the category entries from the other.
        app().settings().images.prefsSaveDirectory = saved.path();
        app().settings().images.prefsCategoriesDirectory = categories.path();
        auto dialogs = std::make_unique<AnsweringDialogs>();
        // The raw pointer is taken before ownership moves to the neighbours. It stays good until
        // TearDown puts the previous dialogs back.
        answers = dialogs.get();
        previousDialogs = app().galleryNeighbours().replaceDialogs(std::move(dialogs));
        engine.reset();
        window = app().window1();
        ASSERT_NE(window, nullptr);
        window->Timer1->stop();
        // The opening starts a load of its own. Waiting for its end lets each test begin with the
        // two saved pictures listed and no load under way.
        ASSERT_TRUE(waitUntil([&] { return !mainView().loading(); }));
    }
    // The windows are destroyed first, while the answering dialogs are still in place; only then
    // do the previous dialogs return. From then on the answers pointer must not be used.
    void TearDown() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        app().galleryNeighbours().replaceDialogs(std::move(previousDialogs));
    }
    // Goes through the window that SetUp opened, as commands() does. Once a test has closed that
    // window, the pointer is stale and neither may be called; such tests work on the reopened
    // window instead.
    RxGalleryContainerControl& mainView() { return *window->RxGalleryContainerControl1; }
    images::GalleryCommands& commands() { return window->station().imagesPanel().gallery(); }
    QMenu& categoryMenu() { return *app().mainMenuBar().categoryMenu(); }
    // Compares with the text as the menu holds it, so a folder "rain & snow" is found only as
    // "rain && snow". Null when nothing matches. The result lasts no longer than the entry, and a
    // rebuilt submenu has new ones, so look it up afresh.
    QAction* entry(const QString& text) {
        for (QAction* item : categoryMenu().actions()) {
            if (item->text() == text) {
                return item;
            }
        }
        return nullptr;
    }

    testengine::TestEngineControl engine;
    PictureFolder saved;
    PictureFolder categories;
    AnsweringDialogs* answers = nullptr;
    std::unique_ptr<images::GalleryDialogs> previousDialogs;
    Window1* window = nullptr;
};

TEST_F(GalleryWindowTest, TheOpeningFillsTheCategoryEntriesAndAnEntryShowsItsFolder) {
    // Qt reads a single ampersand in a menu text as the mark of a mnemonic; doubled, it is shown
    // as one.
    EXPECT_EQ(textsOf(categoryMenu()), (QStringList{"Saved Images", "birds", "planes", "rain && snow"}));
    EXPECT_EQ(entry("birds")->shortcut().toString(), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(namesOf(app().imageGallery()), (QStringList{"saved1.png", "saved2.png"}));
    entry("birds")->trigger();
    // The list is filled by a load that goes on after trigger() returns, so its names are compared
    // only once loading() is false.
    ASSERT_TRUE(waitUntil([&] { return !mainView().loading(); }));
    EXPECT_EQ(namesOf(app().imageGallery()), QStringList{"robin.png"});
    EXPECT_EQ(commands().lastGalleryPath, categories.filePath("birds"));
    // Refresh from the menu bar brings the save folder back.
    ASSERT_TRUE(bringToFront(window));
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("EditRefreshGalleryImages")));
    ASSERT_TRUE(waitUntil([&] { return !mainView().loading(); }));
    EXPECT_EQ(namesOf(app().imageGallery()), (QStringList{"saved1.png", "saved2.png"}));
}

TEST_F(GalleryWindowTest, TheMenuBarsFolderAndBulkCommandsReachTheGallery) {
    ASSERT_TRUE(bringToFront(window));
    PictureFolder transmit;
    // The answering dialogs return this folder when a command asks for one, so it is set anew
    // before each such command.
    answers->folder = transmit.info();
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("FileSetTransmitImageDirectory")));
    EXPECT_EQ(app().settings().images.prefsTransmitImageDirectory, transmit.path());
    answers->folder = categories.info();
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("FileSetGalleryDirectory")));
    ASSERT_TRUE(waitUntil([&] { return !mainView().loading(); }));
    EXPECT_EQ(app().imageGallery().count(), 0); // the categories folder holds folders only
    EXPECT_EQ(commands().lastGalleryPath, categories.path());

    // The gallery was just emptied by showing the categories folder. Without the save folder
    // loaded again, the count of 0 after Delete All would prove nothing.
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("EditRefreshGalleryImages")));
    ASSERT_TRUE(waitUntil([&] { return !mainView().loading(); }));
    answers->ok = true;
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("EditDeleteAllSavedImages")));
    // Only the confirmation counts as a question; the two folder choices before it added none.
    EXPECT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(app().imageGallery().count(), 0);
    EXPECT_TRUE(QDir(saved.path()).entryList(QDir::Files).isEmpty());

    // Added after Delete All has emptied the folder, so the archive must end up with exactly this
    // one file.
    saved.addPicture(QStringLiteral("later.png"));
    PictureFolder archive;
    answers->folder = archive.info();
    ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("FileArchiveSavedImages")));
    ASSERT_TRUE(waitUntil([&] { return !commands().archiveRunning(); }));
    EXPECT_EQ(QDir(archive.path()).entryList(QDir::Files), QStringList{"later.png"});
}

TEST_F(GalleryWindowTest, DeleteAllIsOffWhileAnArchiveChangesTheGallery) {
    QAction* deleteAll = app().mainMenuBar().item(QStringLiteral("EditDeleteAllSavedImages"));
    ASSERT_TRUE(bringToFront(window));
    // The enabled state is worked out when enableMenuItems() is called, so the test calls it after
    // each change before looking at the item.
    app().mainMenuBar().enableMenuItems();
    EXPECT_TRUE(deleteAll->isEnabled());
    PictureFolder archive;
    // Running until its end is taken on this thread, however fast it moves the two pictures.
    commands().MoveSavedImagesToDirectory(archive.info());
    app().mainMenuBar().enableMenuItems();
    EXPECT_FALSE(deleteAll->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !commands().archiveRunning(); }));
    app().mainMenuBar().enableMenuItems();
    EXPECT_TRUE(deleteAll->isEnabled());
}

TEST_F(GalleryWindowTest, AFileMenuEntryChosenWhileTheMainWindowIsClosedOpensItAndLoadsThere) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app().mainWindow(), nullptr);
    // The new window's opening rebuilds the submenu while the chosen entry's action runs.
    QPointer<QAction> chosen = entry("planes");
    chosen->trigger();
    EXPECT_FALSE(chosen.isNull()); // it outlived its own action
    Window1* reopened = app().mainWindow();
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !reopened->RxGalleryContainerControl1->loading(); }));
    EXPECT_EQ(reopened->station().imagesPanel().gallery().lastGalleryPath, categories.filePath("planes"));
    // The "planes" folder is empty, so 0 shows that it replaced the two saved pictures.
    EXPECT_EQ(app().imageGallery().count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chosen.isNull()); // the old entry has gone since
    EXPECT_EQ(textsOf(categoryMenu()), (QStringList{"Saved Images", "birds", "planes", "rain && snow"}));
}

TEST_F(GalleryWindowTest, ClosingTheMainWindowStopsARunningArchiveBetweenFiles) {
    // So many files that the archive is unlikely to be done when the window closes just below.
    for (int i = 0; i < 3000; ++i) {
        saved.addBytes(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x");
    }
    PictureFolder archive;
    commands().MoveSavedImagesToDirectory(archive.info());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the archive is joined here
    ASSERT_EQ(app().mainWindow(), nullptr);
    // Every file is in one place or the other, whole; nothing moves any more.
    const qsizetype total = QDir(archive.path()).entryList(QDir::Files).size() +
                            QDir(saved.path()).entryList(QDir::Files).size();
    // The 3000 files made here and the two pictures from SetUp. The sum holds wherever the archive
    // stopped: 1200 moved, say, leaves 1802 behind.
    EXPECT_EQ(total, 3002);
    const QStringList left = QDir(saved.path()).entryList(QDir::Files);
    // Gives any event still queued its chance to run; the same names before and after show that no
    // move was waiting there.
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(saved.path()).entryList(QDir::Files), left);
}

TEST_F(GalleryWindowTest, ACategoryChosenInTheGalleryWindowOpensAClosedMainWindowAndLoadsThere) {
    RxImageGalleryWindow* gallery = app().rxImageGalleryWindow();
    ASSERT_NE(gallery, nullptr);
    RxGalleryContainerControl& view = *gallery->RxGalleryContainerControl1;
    // Runs the row sync by hand, so that the two rows exist before the menu is asked for at a
    // point in the list.
    view.Timer1_Action();
    ASSERT_EQ(view.Listbox1->model()->rowCount(), 2);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app().mainWindow(), nullptr);

    QMenu menu;
    ASSERT_TRUE(view.rowsControl().Listbox1_ConstructContextualMenu(menu, 20, 20));
    Window1* reopened = app().mainWindow();
    ASSERT_NE(reopened, nullptr); // the category entries are the main window's to build
    QMenu* copied = submenu(menu, QStringLiteral("Set Gallery Category"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(textsOf(*copied), (QStringList{"Saved Images", "birds", "planes", "rain && snow"}));
    // The reopened window first loads the save folder by itself. That load has to end here, or the
    // wait after the trigger could not be told apart from it.
    ASSERT_TRUE(waitUntil([&] { return !reopened->RxGalleryContainerControl1->loading(); }));
    // Index 1 is "birds"; index 0 is "Saved Images".
    copied->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !reopened->RxGalleryContainerControl1->loading(); }));
    EXPECT_EQ(namesOf(app().imageGallery()), QStringList{"robin.png"});
    EXPECT_EQ(reopened->station().imagesPanel().gallery().lastGalleryPath, categories.filePath("birds"));
    EXPECT_FALSE(view.loadPicsThread); // the gallery window's own view started nothing
}

TEST_F(GalleryWindowTest, TheTransmitGallerysPictureBecomesTheImageToTransmitOrTheEditorsBackground) {
    PictureFolder transmit;
    transmit.addPicture(QStringLiteral("cq.png"), QSize(320, 256));
    app().settings().images.prefsTransmitImageDirectory = transmit.path();
    TXGalleryContainerControl& grid = *window->TXGalleryContainerControl1;
    // The folder was set after the window had opened; calling the timer's action makes the grid
    // look at it now.
    grid.Timer1_Action();
    // Both conditions are needed: before a scan begins nothing is scanning but the count is 0, and
    // a count of 1 may come while the scan still runs.
    ASSERT_TRUE(waitUntil([&] { return grid.pictures().count() == 1 && !grid.scanning(); }));
    grid.Listbox1_CellClick(0, 0);
    QMenu menu;
    ASSERT_TRUE(grid.Listbox1_ConstructContextualMenu(menu, 5, 5));
    // The first action sets the image to transmit; the second, used further down, sets the
    // editor's background.
    ASSERT_TRUE(grid.Listbox1_ContextualMenuAction(*menu.actions().at(0)));
    // Read from its file off the window's thread, it arrives through the event loop.
    EXPECT_TRUE(waitUntil([&] { return window->station().transmitImage().imageToTransmit().size() == QSize(320, 256); }));

    // The editor draws it into its background: the background changes from plain white.
    const QImage before = window->station().editorPanel().canvas().backgroundPic;
    // The copy taken above keeps its pixels when the canvas is drawn on, since QImage shares data
    // only until one side is written. The comparison below is by content.
    ASSERT_TRUE(grid.Listbox1_ContextualMenuAction(*menu.actions().at(1)));
    EXPECT_TRUE(waitUntil([&] { return window->station().editorPanel().canvas().backgroundPic != before; }));
}

} // namespace
