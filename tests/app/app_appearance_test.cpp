// The desktop's colour scheme, read at start, decides the application's palette: a dark scheme
// brings dark backgrounds under the labels that the windows turn white.
#include "AppTestSupport.h"
#include "PrefsTestSupport.h"
#include "testengine/TestEngineControl.h"
#include "ui/DarkAppearance.h"
#include "ui/Window1.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app_test;

namespace {

// The desktop settings tool answers from a settings file of this test's own (its key-file store),
// holding the given colour scheme, while it lives.
class DesktopColourScheme {
public:
    // The initialisers read both variables before the body overwrites them, so the destructor can
    // put the old values back. The settings file is written before the variables point at it, and
    // an instance must exist before the App that is to see its scheme.
    explicit DesktopColourScheme(const QString& scheme)
        : oldBackend_(qgetenv("GSETTINGS_BACKEND")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        QDir(folder_.path()).mkpath(QStringLiteral("glib-2.0/settings"));
        QFile keys(folder_.filePath(QStringLiteral("glib-2.0/settings/keyfile")));
        if (keys.open(QIODevice::WriteOnly)) {
            // The key-file store parses each value as typed text, so a string carries its own
            // single quotes: color-scheme='prefer-dark'.
            keys.write("[org/gnome/desktop/interface]\ncolor-scheme='" + scheme.toUtf8() + "'\n");
        }
        // Child processes inherit these variables, which is how a settings tool started from this
        // process comes to read the private folder.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
    }
    // The body runs before the members are destroyed, so XDG_CONFIG_HOME no longer names the
    // folder when folder_ deletes it.
    ~DesktopColourScheme() {
        restore("GSETTINGS_BACKEND", oldBackend_);
        restore("XDG_CONFIG_HOME", oldConfig_);
    }
    DesktopColourScheme(const DesktopColourScheme&) = delete;
    DesktopColourScheme& operator=(const DesktopColourScheme&) = delete;

private:
    // A null value means the variable was not set at all, so it is removed again; one that was set
    // but empty is put back as empty.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    QTemporaryDir folder_;
    QByteArray oldBackend_;
    QByteArray oldConfig_;
};

} // namespace

TEST(AppAppearance, TheDesktopsColourSchemeSetsThePaletteUnderTheLabels) {
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) {
        GTEST_SKIP() << "no desktop settings tool (tools/install-deps.sh installs it)";
    }
    struct Case {
        const char* scheme;
        bool dark;
    };
    for (const Case& c : {Case{"prefer-light", false}, Case{"prefer-dark", true}}) {
        SCOPED_TRACE(c.scheme);
        // Declared ahead of the App, so the scheme is in place when the App starts and is
        // withdrawn only after the App is gone.
        const DesktopColourScheme scheme(QString::fromLatin1(c.scheme));
        testengine::TestEngineControl engine;
        TestPaths t(QString::fromStdString(engine.path()));
        // No DialogAnswerer runs in this test, so a message box would wait with nobody to press
        // its button.
        storeSaveFolderPrefs(t);
        App app(argc(), argv(), t.paths);
        app.Event_Open();

        EXPECT_EQ(app.isDarkMode, c.dark);
        EXPECT_EQ(appearance::paletteIsDark(QApplication::palette()), c.dark);
        ASSERT_NE(app.mainWindow(), nullptr);
        // A label of the Receive page: its text against the page it sits on.
        const QLabel* label = app.mainWindow()->findChild<QLabel*>(QStringLiteral("Label9"));
        ASSERT_NE(label, nullptr);
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor background = label->parentWidget()->palette().color(QPalette::Window);
        // Lightness runs from 0 to 255, and the absolute difference serves both schemes: white
        // text at 255 needs a background below 105, and black text at 0 one above 150.
        EXPECT_GT(std::abs(text.lightness() - background.lightness()), 150)
            << "text " << text.name().toStdString() << " on " << background.name().toStdString();
        if (c.dark) {
            EXPECT_EQ(text, QColor(255, 255, 255));
            EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
        }
        app.Event_CancelClose();
    }
}

TEST(AppAppearance, APaletteThatIsDarkAlreadyIsKept) {
    const QPalette platformDark = appearance::darkPalette();
    QPalette own = platformDark;
    // This Window colour marks the palette as the test's own, so replacing it with another dark
    // palette would show.
    own.setColor(QPalette::Window, QColor(20, 30, 40));
    testengine::TestEngineControl engine;
    TestPaths t(QString::fromStdString(engine.path()));
    App app(argc(), argv(), t.paths);
    // Set after the App is built, so nothing its constructor does to the palette can replace this
    // one before the call under test.
    QApplication::setPalette(own);
    appearance::applyDarkAppearance();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(20, 30, 40));
}
