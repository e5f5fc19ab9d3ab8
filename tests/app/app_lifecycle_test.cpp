// Start-up and quit of the application object against the test engine: the
// order of the steps, what a failure in a step leaves, and the quit step.
#include "AppTestSupport.h"
#include "PrefsTestSupport.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace app_test;
using prefs_test::readAll;
using prefs_test::writeAll;
using ::testing::ElementsAre;

namespace {

// Drives App from start-up to quit with a test engine that records the calls made to it, and with
// preferences in a TestPaths folder of each test's own. Some tests call Event_Open and
// Event_CancelClose directly to look at the state between them; others go through run(), and those
// that expect a normal end schedule the closing of the windows beforehand, because run() blocks.
// Results are read from the recorded engine calls, the settings in memory and the preferences
// file. Where an engine control is used, it is created before the paths, which take the engine's
// location from it.
AppSettings storedSettings(const TestPaths& t) {
    AppSettings s;
    s.images.prefsSaveDirectory = t.root.path();
    s.transmit.prefsCallSign = "DL1ABC";
    // Keeps the start-up from checking for a new version.
    s.net.noUpdateCheck = true;
    // Both lists are empty by default, so finding these entries later proves that they came from
    // the file.
    s.receive.receivedModesDict = {{44, 3}};
    s.receive.sstvModesToNotDetect = {96};
    return s;
}

// The ASSERT macros need a void function, and on failure they return from this helper only, not
// from the test that called it.
void storeUserPrefs(const TestPaths& t, const AppSettings& s) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(t.paths.prefs.userConfig).absolutePath()));
    ASSERT_TRUE(writeAll(t.paths.prefs.userConfig, prefs::encodePrefs(s)));
}

} // namespace

TEST(AppLifecycle, StartUpAndQuitRunInTheirOrder) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeUserPrefs(t, storedSettings(t));
    // Kept as raw bytes, to show after the opening that the start-up left the file alone.
    const QByteArray before = readAll(t.paths.prefs.userConfig);

    App app(argc(), argv(), t.paths);
    // The stored file already lists 96, so an empty list here also shows that the constructor does
    // not read the preferences.
    EXPECT_TRUE(app.settings().receive.sstvModesToNotDetect.isEmpty())
        << "the lists exist, empty, from the start";
    EXPECT_EQ(engine.callCount(), 0u) << "nothing reaches the engine before the start-up";

    app.Event_Open();

    // Step 3 started the engine first; steps 5 and 7 read the settings and
    // showed the main window; nothing was written.
    ASSERT_FALSE(engine.callNames().empty());
    // Being first in the list proves the order; the count below proves that the thread is created
    // only once.
    EXPECT_EQ(engine.callNames().front(), "CreateSstvBackgroundThread");
    EXPECT_EQ(engine.callsTo("CreateSstvBackgroundThread").size(), 1u);
    EXPECT_TRUE(engine.callsTo("QuitSstvStuff").empty());
    EXPECT_EQ(app.settings().transmit.prefsCallSign, "DL1ABC");
    EXPECT_EQ(app.settings().receive.receivedModesDict, (QMap<qint64, qint64>{{44, 3}}));
    EXPECT_EQ(app.settings().receive.sstvModesToNotDetect, (QList<qint64>{96}));
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_TRUE(app.quitOnLastWindowClosed());
    EXPECT_EQ(readAll(t.paths.prefs.userConfig), before);

    // Changed in memory only, so the file can hold this value later only if the quit step wrote
    // it.
    app.settings().transmit.prefsCallSign = "DL2XYZ";
    // Forgets the start-up calls, so the exact list checked after the quit holds the quit's calls
    // alone.
    engine.clearCalls();
    EXPECT_FALSE(app.Event_CancelClose());

    // The quit step stops the engine; the settings reach the file.
    EXPECT_THAT(engine.callNames(), ElementsAre("QuitSstvStuff"));
    // Decoding into a fresh object keeps the values in the running application from hiding a
    // missing write.
    AppSettings written;
    prefs::decodePrefs(readAll(t.paths.prefs.userConfig), written);
    EXPECT_EQ(written.transmit.prefsCallSign, "DL2XYZ");
    EXPECT_EQ(written.receive.receivedModesDict, (QMap<qint64, qint64>{{44, 3}}));
}

TEST(AppLifecycle, AFirstStartRunsWithTheDefaultsAndWritesThemAtQuit) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    App app(argc(), argv(), t.paths);
    // Has to exist before Event_Open, because the save-folder message appears during the opening.
    DialogAnswerer answer("OK");
    app.Event_Open();
    EXPECT_EQ(answer.shown, 1) << "the save-folder message, once";
    // The defaults, but for what the main window's opening writes back from its controls: the
    // rows its device menus select, and its frame.
    AppSettings expected;
    // These fields depend on the machine's sound devices and screen. Copying them from the
    // application makes them equal by construction, so the comparison below tests all the other
    // settings against their defaults.
    expected.receive.defaultSoundInputDevice = app.settings().receive.defaultSoundInputDevice;
    expected.receive.defaultSoundOutputDevice = app.settings().receive.defaultSoundOutputDevice;
    expected.station.prefsPositionMainTop = app.settings().station.prefsPositionMainTop;
    expected.station.prefsPositionMainLeft = app.settings().station.prefsPositionMainLeft;
    expected.station.prefsPositionMainWidth = app.settings().station.prefsPositionMainWidth;
    expected.station.prefsPositionMainHeight = app.settings().station.prefsPositionMainHeight;
    EXPECT_EQ(app.settings(), expected);
    EXPECT_TRUE(app.settings().receive.receivedModesDict.isEmpty());
    app.Event_CancelClose();
    // Comparing bytes also requires that nothing but the copied fields changed between the opening
    // and the quit.
    EXPECT_EQ(readAll(t.paths.prefs.userConfig), prefs::encodePrefs(expected));
    // With no file to start from, the new one goes to the user's configuration path and not beside
    // the program.
    EXPECT_FALSE(QFileInfo::exists(t.paths.prefs.besideProgram));
}

// A preferences file of random bytes: the station starts with every menu that has rows showing
// one, the damaged file is kept beside it, and the quit writes a whole file in its place.
TEST(AppLifecycle, ARandomBytesPreferencesFileIsKeptAndReplacedByAGoodOne) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    // The first of a fixed series of random files that reads as far as the version-check switch
    // and leaves it on: no start of the station may check for a new version.
    QByteArray random;
    // Seeds are tried upwards from 1 and the search stops at the first match, so each run uses the
    // same file while the decoder stays the same. A change to the decoder may select another seed,
    // or none, which the assertion after the loop reports.
    for (quint32 seed = 1; seed < 10000 && random.isEmpty(); ++seed) {
        const QByteArray candidate = prefs_test::randomBytes(1500, seed);
        AppSettings read;
        // Both conditions count: a file whose decoding gives 10 or less is passed over even if the
        // switch reads as on.
        if (prefs::decodePrefs(candidate, read) > 10 && read.net.noUpdateCheck)
            random = candidate;
    }
    ASSERT_FALSE(random.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(t.paths.prefs.userConfig).absolutePath()));
    ASSERT_TRUE(writeAll(t.paths.prefs.userConfig, random));

    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("OK");
    app.Event_Open();
    ASSERT_NE(app.mainWindow(), nullptr);
    // The search is recursive, so menus nested in panels are checked as well.
    for (const QComboBox* menu : app.mainWindow()->findChildren<QComboBox*>()) {
        // The editor's font menu selects the last used font only while it is installed and allowed;
        // otherwise it rightly shows none.
        if (menu->objectName() == QLatin1String("FontsPopupMenu"))
            continue;
        // The SDR frequency menu selects none: the SDR program is tuned only when the user picks.
        if (menu->objectName() == QLatin1String("PopupMenuSstvFreqs"))
            continue;
        // An empty combo box has the current index -1 by nature, so only menus with rows can be
        // held to showing one.
        if (menu->count() > 0) {
            EXPECT_GE(menu->currentIndex(), 0) << menu->objectName().toStdString() << " shows no row";
        }
    }
    const QString copy = t.paths.prefs.userConfig + ".damaged";
    // The copy must match byte for byte; a decoded and re-encoded version would lose what could
    // not be read.
    EXPECT_EQ(readAll(copy), random);
    // Said once, in a box that stays until it is closed, naming what went back to its defaults.
    const QList<QMessageBox*> boxes = app.mainWindow()->findChildren<QMessageBox*>();
    // Stops the test here if there is no box, since first() below needs one.
    ASSERT_EQ(boxes.size(), 1);
    const QString notice = boxes.first()->text();
    EXPECT_TRUE(notice.startsWith("The preferences file was damaged: ")) << notice.toStdString();
    // The bullet at the end of the expected text requires at least one named setting under the
    // heading.
    EXPECT_TRUE(notice.contains("\n\nSettings it held that could not be used:\n\u2022 "))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains("prefs"))
        << "named as on screen, not by the file's names: " << notice.toStdString();
    // The opening has already taken the notice, and taking it again gives an empty text, so it
    // cannot be shown twice.
    EXPECT_TRUE(app.takePrefsNotice(*app.mainWindow()).isEmpty());

    app.Event_CancelClose();
    EXPECT_TRUE(prefs::isWholePrefsFile(readAll(t.paths.prefs.userConfig)));
    // The quit replaces the damaged file but must leave the kept copy as it was.
    EXPECT_EQ(readAll(copy), random);
}

TEST(AppLifecycle, AFailingEngineStopStillWritesThePreferencesAndIsReported) {
    // With this engine the stop at quit fails, which is the failure the rest of the test follows.
    testengine::TestEngineControl engine(testengine::kTestEngineWithoutQuitPath);
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    app.Event_Open();
    app.settings().transmit.prefsCallSign = "KEPT";

    bool writtenWhenReported = false;
    // Created after the opening, so it counts only dialogs from the quit. Its callback reads the
    // file while the report is being handled, which shows that the preferences were written before
    // the failure was reported, not afterwards.
    DialogAnswerer answer("Continue", [&] {
        AppSettings onDisk;
        prefs::decodePrefs(readAll(t.paths.prefs.userConfig), onDisk);
        writtenWhenReported = onDisk.transmit.prefsCallSign == "KEPT";
    });
    // The result is the same as for a quit whose engine stop succeeds.
    EXPECT_FALSE(app.Event_CancelClose());
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.title, "Velmora SSTV has encountered a problem");
    EXPECT_TRUE(writtenWhenReported);
}

TEST(AppLifecycle, AMissingEngineEndsTheStartUpAtStep3WithExitCode1) {
    // No engine control is created here, since there is no library for it to work with.
    TestPaths t(QStringLiteral("/nonexistent/Frameworks/libSstvEngine.so"));
    storeUserPrefs(t, storedSettings(t));
    const QByteArray before = readAll(t.paths.prefs.userConfig);

    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    // The failed step does not escape as an exception: run() reports it and turns it into the exit
    // code.
    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(answer.shown, 1) << "the failure reaches the crash report";
    EXPECT_TRUE(app.settings().transmit.prefsCallSign.isEmpty())
        << "the preferences (step 5) come after the engine (step 3)";
    EXPECT_EQ(app.mainWindow(), nullptr);
    // A write at this point would replace the stored DL1ABC with the empty call sign still in
    // memory.
    EXPECT_EQ(readAll(t.paths.prefs.userConfig), before) << "settings never read are never written";
}

TEST(AppLifecycle, AnUnreadablePreferencesFileEndsTheStartUpBeforeTheMainWindow) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    ASSERT_TRUE(QDir().mkpath(t.paths.prefs.userConfig)); // a folder where the file belongs

    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(engine.callNames().front(), "CreateSstvBackgroundThread");
    EXPECT_EQ(app.mainWindow(), nullptr) << "the main window (step 7) comes after the preferences (step 5)";
    // Unlike with a missing engine, step 3 had succeeded here, so there is a running engine to
    // stop.
    EXPECT_EQ(engine.callNames().back(), "QuitSstvStuff") << "the engine is stopped at quit all the same";
    // The quit has not replaced the folder with a file either.
    EXPECT_TRUE(QFileInfo(t.paths.prefs.userConfig).isDir());
}

TEST(AppLifecycle, ClosingTheLastWindowQuitsThroughTheQuitStep) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    // A zero timer fires only once run() processes events, and the lambda relies on the main
    // window being open by then.
    QTimer::singleShot(0, &app, [&] {
        app.settings().transmit.prefsCallSign = "CLOSED";
        app.mainWindow()->close();
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(engine.callNames().back(), "QuitSstvStuff");
    AppSettings written;
    prefs::decodePrefs(readAll(t.paths.prefs.userConfig), written);
    EXPECT_EQ(written.transmit.prefsCallSign, "CLOSED");
}

TEST(AppLifecycle, AnotherWindowKeepsTheProgramRunningWhenTheMainWindowCloses) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    // Declared after the application, because a QWidget needs one to exist when it is built and
    // must be gone before it is destroyed.
    QWidget gallery;
    bool stillRunning = false;
    QTimer::singleShot(0, &app, [&] {
        // Shown before the main window closes, so there is no moment without a visible window,
        // which would end the program.
        gallery.show();
        app.mainWindow()->close();
        // The 50 ms give a wrongly triggered quit time to reach the engine. Closing the gallery
        // then removes the last window; without that, run() would not return.
        QTimer::singleShot(50, &app, [&] {
            stillRunning = engine.callsTo("QuitSstvStuff").empty();
            gallery.close();
        });
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(engine.callNames().back(), "QuitSstvStuff");
}

TEST(AppLifecycle, TheBitmapsOutliveTheMainWindow) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    app.Event_Open();
    // The address of the first row identifies the pixel buffer: the same address after the window
    // is reopened means that the bitmap was kept, not made anew.
    uchar* const receiveRow0 = app.receiveBitmap().row0();
    uchar* const transmitRow0 = app.transmitBitmap().row0();
    EXPECT_EQ(app.receiveBitmap().copy().size(), QSize(1024, 768));
    EXPECT_EQ(app.receiveBitmap().copy().format(), QImage::Format_ARGB32);

    app.mainWindow()->close();
    // No event loop runs in this test, so the window's deferred deletion has to be delivered by
    // hand before mainWindow() can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.mainWindow(), nullptr);
    app.showMainWindow();
    EXPECT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(app.receiveBitmap().row0(), receiveRow0);
    EXPECT_EQ(app.transmitBitmap().row0(), transmitRow0);
    app.Event_CancelClose();
}

TEST(AppLifecycle, TheVersionDataIsAttached) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    App app(argc(), argv(), t.paths);
    EXPECT_EQ(App::shortVersion(), "2.5.1");
    EXPECT_EQ(App::longVersion(), "Velmora SSTV 2.5.1");
    // 2 * 100 + 5 * 10 + 1 = 251, so the three numbers must agree with the version text above.
    EXPECT_EQ((App::MajorVersion * 100 + App::MinorVersion * 10 + App::BugVersion), 251);
    EXPECT_EQ(app.applicationVersion(), "2.5.1");
}
