// Quitting with windows open: each window's closing steps run before the preferences are written,
// and while the program quits nothing makes a new main window, neither the gallery window's menu
// enabling nor its refresh. (Each test has an application object of its own, as quitting ends it.)
#include "AppTestSupport.h"
#include "PrefsTestSupport.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/RxImageGalleryWindow.h"

#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace app_test;
using prefs_test::readAll;

namespace {

int mainWindowsAlive() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Window1*>(w) != nullptr && w->isVisible()) {
            ++count;
        }
    }
    return count;
}

} // namespace

TEST(FrameQuitting, QuitClosesEveryWindowBeforeThePreferencesAreWritten) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    QTimer::singleShot(0, &app, [&] {
        Window1* main = app.mainWindow();
        main->FontsPopupMenu->addItem(QStringLiteral("DejaVu Serif"));
        main->FontsPopupMenu->setCurrentIndex(main->FontsPopupMenu->count() - 1);
        RxImageGalleryWindow* gallery = app.rxImageGalleryWindow();
        gallery->resize(640, 480);
        app.mainMenuBar().choose(QStringLiteral("FileQuit"));
    });
    EXPECT_EQ(app.run(), 0);

    EXPECT_EQ(engine.callNames().back(), "QuitSstvStuff");
    AppSettings written;
    prefs::decodePrefs(readAll(t.paths.prefs.userConfig), written);
    EXPECT_EQ(written.editor.prefslastUsedFont, "DejaVu Serif") << "the main window's closing ran first";
    EXPECT_EQ(written.station.prefsPositionGalleryWidth, 640) << "so did the gallery window's";
}

TEST(FrameQuitting, WhileQuittingNothingMakesANewMainWindow) {
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    storeSaveFolderPrefs(t);
    App app(argc(), argv(), t.paths);
    app.Event_Open();
    RxImageGalleryWindow* gallery = app.rxImageGalleryWindow();

    // Not quitting: with the main window closed, the gallery window's menu enabling reaches the
    // main window's single instance, which makes a new one.
    app.mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app.mainWindow(), nullptr);
    gallery->Event_EnableMenuItems();
    EXPECT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(mainWindowsAlive(), 1);

    // Quitting: the main window closes first; the gallery window, still there until it closes in
    // turn, makes none.
    app.mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.clearCalls();
    app.quitApplication();
    ASSERT_TRUE(app.isQuitting());
    // The gallery window is closed but not yet gone; its steps still run meanwhile.
    gallery->Event_EnableMenuItems();
    gallery->_EditRefreshGalleryImages_Action();
    EXPECT_EQ(app.window1(), nullptr);
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(mainWindowsAlive(), 0);
    EXPECT_TRUE(engine.callsTo("BuildSoundDeviceList").empty()) << "no opening ran";
    app.Event_CancelClose();
}
