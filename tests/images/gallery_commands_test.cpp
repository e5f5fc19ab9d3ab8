// The main window's gallery commands on real folders, with the dialogs answered by the test: the
// folder settings, "Set Gallery Directory" in either window, Refresh, the category entries,
// "Archive Saved Images..." and "Delete All Saved Images".
#include "GalleryTestSupport.h"
#include "images/gallery/ArchiveFilesThread.h"
#include "images/gallery/LoadGalleryPicsThread.h"
#include "images/panel/CategoryMenuItem.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/RxGalleryContainerControl.h"

#include <QAbstractItemModel>
#include <QListView>
#include <gtest/gtest.h>

namespace {

using images::FolderDialogRequest;
using images::GalleryList;
using images_test::bytesOf;
using images_test::namesOf;
using images_test::PictureFolder;
using images_test::StandInGalleryNeighbours;
using images_test::waitUntil;

// These tests run the gallery commands on temporary folders, then check what the dialogs were
// asked, which names the shared list holds and which files are on disk. The fixture ties one view
// and one GalleryCommands to the same list, settings and neighbours; answers() holds the replies
// to give and records the requests, questions and problems that came. Loads and archives end in
// their own time, so their results are read after waitUntil or, in the stop test, after stop() has
// joined the thread. The view's timers are stopped, so a test that needs Timer1's work calls its
// action itself.
struct CommandsFixture {
    CommandsFixture() {
        view.Timer1->stop();
        view.Timer3->stop();
        view.attach(gallery, settings, neighbours);
        // commands is declared last, yet its address can be taken here: a constructor's body runs
        // after all members are built.
        neighbours.commands = &commands;
        settings.prefsSaveDirectory = saved.path();
    }
    // Loads the save folder on the main view and waits for it.
    void loadSaved() {
        view.EnableNewFileChecking();
        // A timeout ends only this helper, because ASSERT_TRUE returns from the function it stands
        // in; the calling test goes on with the failure recorded.
        ASSERT_TRUE(waitUntil([&] { return !view.loading(); }));
    }
    void waitForLoad() { ASSERT_TRUE(waitUntil([&] { return !view.loading(); })); }
    images_test::AnsweringDialogs& answers() { return neighbours.answers; }

    // The order of these members matters: commands is built from references to view, gallery,
    // settings and neighbours, so it must come after them and is destroyed before them. saved
    // comes first and so outlives them all.
    PictureFolder saved;
    GalleryList gallery;
    ImagesSettings settings;
    StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    images::GalleryCommands commands{view, gallery, settings, neighbours};
};

TEST(GalleryCommands, FolderSettingsStoreTheChosenFolderAndCancelChangesNothing) {
    struct Case {
        // Pointers to members let one loop run three commands: each row pairs a command with the
        // setting it must store and the texts its dialog must show.
        void (images::GalleryCommands::*command)();
        QString ImagesSettings::*setting;
        const char* title;
        const char* prompt;
    };
    const Case cases[] = {
        {&images::GalleryCommands::_FileSetImageSaveDirectory_Action, &ImagesSettings::prefsSaveDirectory,
         "Receive Image Directory", "Select the directory where received images will be saved"},
        {&images::GalleryCommands::_FileSetTransmitImageDirectory_Action,
         &ImagesSettings::prefsTransmitImageDirectory, "Transmit Image Directory",
         "Select the directory where transmit images will be loaded from"},
        {&images::GalleryCommands::_FileSetCategoriesDirectory_Action,
         &ImagesSettings::prefsCategoriesDirectory, "Category Image Directory",
         "Select the directory where received images category directories are located"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new fixture for each row starts with no recorded requests, so the count of 1 below
        // belongs to this row's command alone.
        CommandsFixture f;
        PictureFolder chosen;
        // This folder need not exist: the value only has to survive the cancel unchanged and to
        // reach the dialog as its starting folder.
        f.settings.*c.setting = QStringLiteral("/stored/before");
        f.answers().folder.reset();
        (f.commands.*c.command)();
        EXPECT_EQ(f.settings.*c.setting, QStringLiteral("/stored/before")); // cancelled
        ASSERT_EQ(f.answers().requests.size(), 1);
        const FolderDialogRequest& asked = f.answers().requests.first();
        EXPECT_EQ(asked.title, QString::fromUtf8(c.title));
        EXPECT_EQ(asked.prompt, QString::fromUtf8(c.prompt));
        // Must stop the test when there is no starting folder, since the next line dereferences
        // it.
        ASSERT_TRUE(asked.initialFolder);
        EXPECT_EQ(asked.initialFolder->filePath(), QStringLiteral("/stored/before"));

        f.answers().folder = chosen.info();
        (f.commands.*c.command)();
        EXPECT_EQ(f.settings.*c.setting, chosen.path());
        EXPECT_EQ(f.gallery.count(), 0); // only the setting: no load, nothing else
        EXPECT_FALSE(f.view.loadPicsThread);
    }
}

TEST(GalleryCommands, SetGalleryDirectoryInTheMainWindowAndInTheGalleryWindow) {
    CommandsFixture f;
    PictureFolder shown;
    shown.addPicture(QStringLiteral("s1.png"));
    f.saved.addPicture(QStringLiteral("saved.png"));
    f.loadSaved();

    // A load still running on the main view: no dialog at all.
    f.view.loadPicsThread = std::make_unique<images::LoadGalleryPicsThread>(f.gallery, f.saved.path());
    // The thread placed above is never started. Its presence alone counts as a load under way, so
    // the refusal does not depend on timing.
    f.commands._FileSetGalleryDirectory_Action();
    EXPECT_TRUE(f.answers().requests.isEmpty());
    // A real load runs to its end here, so that the view is no longer loading when the dialogs
    // below are expected.
    f.loadSaved();

    // lastGalleryPath opens the dialog only from 6 characters on; cancel changes nothing.
    for (const auto& [last, opens] : {std::pair{"/abcd", false}, std::pair{"/abcde", true}}) {
        f.commands.lastGalleryPath = QString::fromLatin1(last);
        // Requests pile up over calls; clearing them makes the count of 1 stand for this pass
        // only.
        f.answers().requests.clear();
        f.commands._FileSetGalleryDirectory_Action();
        ASSERT_EQ(f.answers().requests.size(), 1);
        EXPECT_EQ(f.answers().requests.first().title, QStringLiteral("Gallery Image Directory"));
        EXPECT_EQ(f.answers().requests.first().prompt,
                  QStringLiteral("Select the directory for display of Gallery images"));
        // The dialog is shown in both passes; the length only decides whether it gets a starting
        // folder. "/abcd" has 5 characters and gives none, "/abcde" has 6 and is passed on.
        EXPECT_EQ(bool(f.answers().requests.first().initialFolder), opens) << last;
        EXPECT_EQ(f.commands.lastGalleryPath, QString::fromLatin1(last));
    }
    EXPECT_EQ(namesOf(f.gallery), QStringList{"saved.png"});

    f.answers().folder = shown.info();
    f.commands._FileSetGalleryDirectory_Action();
    f.waitForLoad();
    EXPECT_EQ(f.commands.lastGalleryPath, shown.path());
    EXPECT_EQ(namesOf(f.gallery), QStringList{"s1.png"});

    // Refresh brings the save folder back; refused while the main view loads.
    f.view.loadPicsThread = std::make_unique<images::LoadGalleryPicsThread>(f.gallery, f.saved.path());
    f.commands._EditRefreshGalleryImages_Action();
    EXPECT_EQ(namesOf(f.gallery), QStringList{"s1.png"});
    // The refused Refresh left this thread in place and unstarted. It has to run and finish before
    // the view can take another load.
    f.view.loadPicsThread->start();
    f.waitForLoad();
    // The load just finished came from the save folder, so the list may already hold saved.png.
    // Showing another folder first makes sure that the saved.png found below was brought back by
    // Refresh.
    f.commands.showCategory(shown.info());
    f.waitForLoad();
    f.commands._EditRefreshGalleryImages_Action();
    f.waitForLoad();
    EXPECT_EQ(namesOf(f.gallery), QStringList{"saved.png"});

    // The gallery window's own view: its dialog opens at the save folder, it works before any load
    // of its own, loads into the shared list and leaves lastGalleryPath alone.
    RxGalleryContainerControl windowView;
    windowView.attach(f.gallery, f.settings, f.neighbours);
    f.answers().requests.clear();
    // The scripted answer is still the folder "shown" from above, which is why s1.png replaces
    // saved.png in the list that both views share.
    windowView.SetGalleryDirectoryOfThisView();
    ASSERT_TRUE(waitUntil([&] { return !windowView.loading(); }));
    ASSERT_EQ(f.answers().requests.size(), 1);
    EXPECT_EQ(f.answers().requests.first().initialFolder->filePath(), f.saved.path());
    EXPECT_EQ(namesOf(f.gallery), QStringList{"s1.png"});
    EXPECT_EQ(f.commands.lastGalleryPath, shown.path());
    // Refused while its own load runs.
    windowView.loadPicsThread = std::make_unique<images::LoadGalleryPicsThread>(f.gallery, f.saved.path());
    windowView.SetGalleryDirectoryOfThisView();
    // Still the one request from before: the refusal comes ahead of the dialog, not after it.
    EXPECT_EQ(f.answers().requests.size(), 1);
}

TEST(GalleryCommands, CategoryEntriesShowTheirFolderAndAnInvalidCategoriesFolderLeavesThemAlone) {
    CommandsFixture f;
    PictureFolder categories;
    ASSERT_TRUE(QDir(categories.path()).mkdir(QStringLiteral("birds")));
    categories.addPicture(QStringLiteral("birds/robin.png"));
    f.saved.addPicture(QStringLiteral("saved.png"));
    f.settings.prefsCategoriesDirectory = categories.path();
    f.commands.CreateCategoryMenuItems();
    ASSERT_EQ(f.neighbours.menu.actions().size(), 2);
    // Entry 0 stands for the save folder and entry 1 for the subfolder birds, as the loads they
    // start below show.
    auto* birds = qobject_cast<images::CategoryMenuItem*>(f.neighbours.menu.actions().at(1));
    ASSERT_NE(birds, nullptr);
    // The result reads the other way round from a success flag: false means a load was started,
    // true, as with the removed folder at the end, that nothing was done.
    EXPECT_FALSE(birds->Event_Action()); // a load started
    f.waitForLoad();
    EXPECT_EQ(namesOf(f.gallery), QStringList{"robin.png"});
    EXPECT_EQ(f.commands.lastGalleryPath, categories.filePath("birds"));

    // A categories folder that is no longer valid: the entries stay and still work.
    f.settings.prefsCategoriesDirectory = categories.filePath("missing");
    // birds was taken before this call and is used again after it, so the existing entries must
    // stay the same objects and not be rebuilt.
    f.commands.CreateCategoryMenuItems();
    ASSERT_EQ(f.neighbours.menu.actions().size(), 2);
    auto* savedImages = qobject_cast<images::CategoryMenuItem*>(f.neighbours.menu.actions().at(0));
    // trigger() takes the way of a real menu click through the action's signal, where the other
    // entry is tested by calling Event_Action directly.
    f.neighbours.menu.actions().at(0)->trigger();
    f.waitForLoad();
    EXPECT_EQ(namesOf(f.gallery), QStringList{"saved.png"});
    EXPECT_EQ(f.commands.lastGalleryPath, f.saved.path());
    // Removed since: nothing happens.
    ASSERT_TRUE(QDir(categories.filePath("birds")).removeRecursively());
    EXPECT_TRUE(birds->Event_Action());
    EXPECT_EQ(namesOf(f.gallery), QStringList{"saved.png"});
    EXPECT_NE(savedImages, nullptr);
}

TEST(GalleryArchive, MovesEveryPlainFileKeepsSubfoldersAndEmptiesTheGallery) {
    CommandsFixture f;
    PictureFolder archive;
    for (const char* name : {"a.png", "b.jpg", "notes.txt", ".hidden"}) {
        // Each file holds its own name as its content, so the byte comparisons below can tell
        // which file ended up where.
        f.saved.addBytes(QString::fromLatin1(name), QByteArray(name));
    }
    ASSERT_TRUE(QDir(f.saved.path()).mkpath(QStringLiteral("sub/inner")));
    f.saved.addBytes(QStringLiteral("sub/inner/deep.png"), "deep");
    f.saved.addPicture(QStringLiteral("c.png"));
    f.loadSaved();
    // Only c.png is a real picture. a.png and b.jpg hold a few bytes of text and get no entry, yet
    // the archive must move them too, since it works on the folder's files and not on the list.
    ASSERT_EQ(f.gallery.count(), 1);

    // A missing destination does nothing at all, not even emptying the gallery.
    f.commands.MoveSavedImagesToDirectory(QFileInfo(archive.filePath("missing")));
    ASSERT_TRUE(waitUntil([&] { return !f.commands.archiveRunning(); }));
    EXPECT_EQ(f.gallery.count(), 1);
    EXPECT_TRUE(QFile::exists(f.saved.filePath("a.png")));

    // Cancelled: nothing.
    f.commands._FileArchiveSavedImages_Action();
    ASSERT_EQ(f.answers().requests.size(), 1);
    EXPECT_EQ(f.answers().requests.first().title, QStringLiteral("Archive Saved Images"));
    EXPECT_EQ(f.answers().requests.first().prompt,
              QStringLiteral("Select the directory where received images will be moved to"));
    EXPECT_FALSE(f.answers().requests.first().initialFolder);
    // ran is still false after both the missing destination and the cancelled dialog, so neither
    // of them got as far as moving files.
    EXPECT_EQ(f.commands.theArchivedFilesMoveThread()->outcome().ran, false);

    // A file of the same name in the destination stays as it is, and so does its namesake.
    archive.addBytes(QStringLiteral("notes.txt"), "the archive's own");
    f.answers().folder = archive.info();
    f.commands._FileArchiveSavedImages_Action();
    ASSERT_NE(f.commands.theArchivedFilesMoveThread(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !f.commands.archiveRunning(); }));
    // The list is emptied although notes.txt stayed behind; the file that failed is reported
    // through a message, not by keeping an entry.
    EXPECT_EQ(f.gallery.count(), 0);
    for (const char* name : {"a.png", "b.jpg", ".hidden", "c.png"}) {
        EXPECT_FALSE(QFile::exists(f.saved.filePath(QString::fromLatin1(name)))) << name;
        EXPECT_TRUE(QFile::exists(archive.filePath(QString::fromLatin1(name)))) << name;
    }
    EXPECT_EQ(bytesOf(archive.filePath("a.png")), QByteArray("a.png"));
    EXPECT_EQ(bytesOf(archive.filePath("notes.txt")), QByteArray("the archive's own"));
    EXPECT_EQ(bytesOf(f.saved.filePath("notes.txt")), QByteArray("notes.txt"));
    EXPECT_EQ(bytesOf(f.saved.filePath("sub/inner/deep.png")), QByteArray("deep"));
    EXPECT_FALSE(QFile::exists(archive.filePath("sub")));
    // The message begins with the number of files that failed: 1, for notes.txt, while the other
    // four were moved.
    ASSERT_EQ(f.answers().problems.size(), 1);
    EXPECT_TRUE(f.answers().problems.first().startsWith("1 of the saved images could not be archived"));

    // An empty save folder (but for what could not move) still empties the gallery.
    PictureFolder category;
    category.addPicture(QStringLiteral("kept.png"));
    // Puts an entry from another folder into the list, so that its emptying can be seen even
    // though the save folder has no plain file left to move.
    f.commands.showCategory(category.info());
    f.waitForLoad();
    ASSERT_EQ(f.gallery.count(), 1);
    QFile::remove(f.saved.filePath("notes.txt"));
    f.commands.MoveSavedImagesToDirectory(archive.info());
    ASSERT_TRUE(waitUntil([&] { return !f.commands.archiveRunning(); }));
    EXPECT_EQ(f.gallery.count(), 0);
    EXPECT_TRUE(QFile::exists(category.filePath("kept.png"))); // a category's files stay
}

// Uses the archive thread on its own, without the fixture, because only the files on disk and the
// thread's own count matter here.
TEST(GalleryArchive, StoppingEndsBetweenFilesAndLeavesTheRestWhereTheyWere) {
    PictureFolder saved;
    PictureFolder archive;
    // So many files make it likely that stop() arrives before the last one, but the checks below
    // hold wherever it arrives, even before the first file or after the last.
    for (int i = 0; i < 2000; ++i) {
        // Pads the number to four digits, so 7 becomes f0007.txt and each of the 2000 names is
        // different.
        saved.addBytes(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x");
    }
    int moved = 0;
    {
        images::ArchiveFilesThread thread(saved.path());
        thread.f = archive.info();
        thread.start();
        EXPECT_TRUE(thread.isRunning());
        thread.stop(); // as the window's closing does: joined before it returns
        EXPECT_FALSE(thread.isRunning());
        // Read after stop() has joined the thread, so the count can no longer change, and copied
        // out before the thread object goes at the end of the block.
        moved = thread.outcome().moved;
    }
    const int inArchive = int(QDir(archive.path()).entryList(QDir::Files).size());
    const int inSaved = int(QDir(saved.path()).entryList(QDir::Files).size());
    EXPECT_EQ(inArchive, moved);
    // No file may be lost or be in both places: if 300 were moved before the stop, 1700 must
    // remain.
    EXPECT_EQ(inArchive + inSaved, 2000);
}

TEST(GalleryDeleteAll, DeletesOnlyTheListedSavedPicturesForGoodAfterOk) {
    images_test::TestTrash trash;
    CommandsFixture f;
    f.saved.addPicture(QStringLiteral("a.png"));
    f.saved.addPicture(QStringLiteral("b.png"));
    f.saved.addBytes(QStringLiteral("notes.txt"), "not listed");
    f.loadSaved();
    // The fixture stopped this timer, so its action is called by hand before row 0 is clicked.
    f.view.Timer1_Action();
    f.view.Listbox1_CellClick(0);
    ASSERT_TRUE(images_test::settled(f.view));
    ASSERT_TRUE(f.view.imageToDisplay);

    // Cancelled: nothing deleted.
    f.answers().ok = false;
    f.commands._EditDeleteAllSavedImages_Action();
    EXPECT_EQ(f.answers().questions,
              QStringList{"Do you really want to delete all saved images? This cannot be un-done."});
    EXPECT_EQ(f.gallery.count(), 2);

    // While a load or an archive runs, or while a category shows: no question, nothing deleted,
    // and one message that says why.
    const auto refusedWith = [&](const QString& why) {
        f.answers().problems.clear();
        const qsizetype asked = f.answers().questions.size();
        f.commands._EditDeleteAllSavedImages_Action();
        EXPECT_EQ(f.answers().questions.size(), asked);
        EXPECT_EQ(f.answers().problems, QStringList{why + QStringLiteral(" | ")});
    };
    f.answers().ok = true;
    // This load belongs to the test and not to the view, so galleryBusy() cannot learn of it from
    // the view's own thread; the two share only the list.
    images::LoadGalleryPicsThread load(f.gallery, f.saved.path());
    load.start();
    EXPECT_TRUE(f.commands.galleryBusy());
    refusedWith(images::kDeleteAllWhileLoading);
    ASSERT_TRUE(waitUntil([&] { return load.loadPicsThreadDone(); }));

    // An archive (of an empty folder, so that the saved pictures stay) runs until its end is taken
    // on this thread.
    PictureFolder emptySaveFolder;
    PictureFolder archive;
    f.settings.prefsSaveDirectory = emptySaveFolder.path();
    f.commands.MoveSavedImagesToDirectory(archive.info());
    // Put back at once: the archive has already been given the empty folder, and the refusal below
    // must come from the running archive, not from a save folder that differs from the listed one.
    f.settings.prefsSaveDirectory = f.saved.path();
    EXPECT_TRUE(f.commands.galleryBusy());
    refusedWith(images::kDeleteAllWhileArchiving);
    ASSERT_TRUE(waitUntil([&] { return !f.commands.archiveRunning(); }));
    EXPECT_FALSE(f.commands.galleryBusy());

    PictureFolder category;
    category.addPicture(QStringLiteral("kept.png"));
    f.commands.showCategory(category.info());
    f.waitForLoad();
    refusedWith(images::kDeleteAllOtherFolder);
    EXPECT_TRUE(QFile::exists(category.filePath("kept.png")));
    EXPECT_EQ(namesOf(f.gallery), QStringList{"kept.png"});
    // refusedWith leaves its last message on record, and the end of the test expects none from the
    // real deletion.
    f.answers().problems.clear();

    // The archive and then the category have replaced the list's entries, so the saved pictures
    // must be loaded again before they can be deleted.
    f.commands._EditRefreshGalleryImages_Action();
    f.waitForLoad();
    f.view.Timer1_Action();
    f.commands._EditDeleteAllSavedImages_Action();
    EXPECT_EQ(f.gallery.count(), 0);
    // The list box must be empty straight after the command, without another call of the timer's
    // action.
    EXPECT_EQ(f.view.Listbox1->model()->rowCount(), 0);
    EXPECT_FALSE(f.view.imageToDisplay);
    EXPECT_FALSE(QFile::exists(f.saved.filePath("a.png")));
    EXPECT_FALSE(QFile::exists(f.saved.filePath("b.png")));
    // In the save folder but never in the list: the deletion goes by the entries, not by the
    // folder's content.
    EXPECT_TRUE(QFile::exists(f.saved.filePath("notes.txt")));
    EXPECT_TRUE(trash.names().isEmpty()); // deleted for good, as the question says
    EXPECT_TRUE(f.answers().problems.isEmpty());

    // Nothing left to delete: said so, without the question.
    refusedWith(images::kDeleteAllNothingListed);
}

} // namespace

namespace {

TEST(GalleryDeleteAll, AFileThatCannotBeDeletedKeepsItsEntryAndIsNamedInAMessage) {
    images_test::ReadOnlyFolder locked;
    const QString path = QDir(locked.path()).filePath(QStringLiteral("stays.png"));
    ASSERT_TRUE(pictures::writeImageFile(images_test::photoLikePicture(64, 48), QFileInfo(path), 85,
                                         pictures::ExistingFile::Replace)
                    .written);
    CommandsFixture f;
    // Set before the load, so that the listed folder and the save folder are the same; otherwise
    // the command would refuse with kDeleteAllOtherFolder and never try the file.
    f.settings.prefsSaveDirectory = locked.path();
    f.loadSaved();
    ASSERT_EQ(f.gallery.count(), 1);
    {
        // Removing a file needs write permission on its folder, which root does not need. The user
        // is switched for the command alone and is back before the checks.
        images_test::Unprivileged nobody;
        f.commands._EditDeleteAllSavedImages_Action();
    }
    EXPECT_TRUE(QFile::exists(path));
    // An entry leaves the list only when its file is gone, so the list still matches the folder
    // after a failure.
    EXPECT_EQ(namesOf(f.gallery), QStringList{"stays.png"});
    ASSERT_EQ(f.answers().problems.size(), 1);
    EXPECT_TRUE(f.answers().problems.first().startsWith("1 of the saved images could not be deleted"));
    EXPECT_TRUE(f.answers().problems.first().contains("stays.png"));
}

} // namespace
