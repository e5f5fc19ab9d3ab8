// The application object: the one object that lives for the whole run.
//
// It holds every setting (an AppSettings value, read from and written to the
// preferences file), the run-time state
// that several subsystems share, the signal engine and the two bitmaps the
// engine reads and writes. Its three events frame the run: Event_Open starts
// the program in a fixed order, Event_CancelClose stops the engine and writes
// the preferences when the program quits, and Event_UnhandledException shows
// the crash report for every exception that no handler caught.
#pragma once

#include "common/AppSettings.h"
#include "common/CrashReport.h"
#include "common/EngineBitmap.h"
#include "common/HelpDocument.h"
#include "common/PrefsFile.h"
#include "common/TestPattern.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvModeClass.h"
#include "images/gallery/GalleryList.h"
#include "net/StatusMessages.h"
#include "net/WebDestinations.h"
#include "transmit/SdrDxPorts.h"
#include "transmit/SerialPorts.h"
#include "ui/ToolTips.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CallsignLookupWindow;
namespace station {
class AppGalleryNeighbours;
}
class IdleInhibitor;
class ImagesPanel;
class MainMenuBar;
class ModesToDecodeWindow;
class ReceivedStatisticsWindow;
class RxImageGalleryWindow;
class Window1;
class WindowFonts;
class WindowOffsetSeconds;

class App : public QApplication, public crash::FailureReporter {
    Q_OBJECT
public:
    // Where the program finds its engine, its preferences file, its
    // resources and its serial ports, and where its status messages go. The
    // program uses forThisProgram(); tests point elsewhere.
    struct Paths {
        QString engineLibrary;
        prefs::PrefsLocation prefs;
        QString resourcesFolder;
        // The SFTP servers' host keys this program trusts.
        QString sftpKnownHosts;
        // The serial ports for PTT; none listed without it.
        std::shared_ptr<const transmit::SerialPorts> serialPorts;
        // The status messages' destination; without it nothing is sent.
        net::StatusDestination statusDestination;
        // The image host, the version server and the call-sign lookup service. Left as made, the
        // addresses are fixed but no client identifier and no version server are set, so a test's
        // application never talks to the outside.
        net::WebDestinations web;
        // The UDP ports of the SDR program's plug-in.
        transmit::SdrDxPorts sdrDxPorts;

        static Paths forThisProgram(); // needs the application object to exist
    };

    App(int& argc, char** argv);
    App(int& argc, char** argv, Paths paths);
    ~App() override;

    const Paths& paths() const { return paths_; }

    // Every setting of the station. The station hands each subsystem its own part when it makes it
    // (and a const reference to a part it only reads); the preferences file is read into them at
    // start and written from them at the end.
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }

    // The single instance.
    static App* instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

    // The whole run: Event_Open, the event loop, Event_CancelClose. Returns
    // the exit code.
    int run();

    // ---- Events
    void Event_Open();
    // Stops the engine and writes the preferences; never cancels the quit.
    bool Event_CancelClose();
    // Shows the crash report; true when the program goes on.
    bool Event_UnhandledException(const crash::Failure& failure);
    // An exception that escaped a handler Qt called: described with the calling stack and shown in
    // the crash report (from any thread: a worker's failure is shown on the main thread).
    void reportFailure(std::exception_ptr error, const QString& where) override;

    // ---- Start-up steps and helpers
    bool IsDarkModeCheck() const;
    void SetUTCOffset();
    void ReadPrefs();
    void WritePrefs();
    // The notice about the preferences file that the main window's first opening shows, once,
    // naming the settings by that window's controls: empty after the first call, and when the file
    // was sound and every value in it was taken.
    QString takePrefsNotice(const QWidget& window);
    // The latest-version check, started at the end of the start-up unless
    // noUpdateCheck is set: returns at once; the check lives on its own until
    // it has handled the server's reply (or learnt that there is none).
    void CheckForTheLatestVersion();
    QString GetOSInfo() const;

    // ---- Application-level menu actions (true = handled)
    bool _EditAboutSSTV_Action();
    bool _WindowsHelp_Action();
    bool _WindowsMain_Action();
    bool _WindowsReceivedImageGallery_Action();
    bool _WindowsCallsignLookup_Action();
    bool _WindowsReceivedModeStatistics_Action();
    bool _WindowsModesToAutoDetect_Action(qint64 index);
    // The help document's bytes, read at most once per run.
    QByteArray documentation();

    // The menu bar of the application and of the windows that carry it; built with the
    // application object, with the application's handlers bound.
    MainMenuBar& mainMenuBar() { return *menuBar_; }

    // Shows the main window, making a new one when there is none.
    void showMainWindow();
    // A new main window with its station, attached and not yet opened: the one place a main window
    // is made (window1() opens and shows it; tests open their own).
    std::unique_ptr<Window1> makeMainWindow();
    // The open main window, or nullptr; never makes one.
    Window1* mainWindow() const;
    // The engine's mode list as the auxiliary windows need it: the open main window's, or, while no
    // main window is open, read from the engine afresh (the windows outlive a closed main window).
    QList<engine::SstvModeClass> sstvModeList();
    // The main window's single instance: the open one, else a new one, shown, after its whole
    // opening. While the program quits no new one is made and the result is nullptr.
    Window1* window1();

    // The single auxiliary windows, each made and shown on first use and brought forward later.
    ModesToDecodeWindow* modesToDecodeWindow();
    ReceivedStatisticsWindow* receivedStatisticsWindow();
    RxImageGalleryWindow* rxImageGalleryWindow();
    CallsignLookupWindow* callsignLookupWindow();
    WindowOffsetSeconds* windowOffsetSeconds();
    WindowFonts* windowFonts();

    // Quit: every window closes (each runs its closing steps), then the program ends.
    void quitApplication();
    // True from the moment the program begins to quit (Quit chosen, the last window closed, or
    // the quit step) to the end of the run.
    bool isQuitting() const { return quitting_; }

    // ---- Tooltips and appearance
    // The program's tooltip: the text 20 points below the pointer, unless tooltips are off.
    void MyShowToolTip(const QString& text);
    ToolTips& toolTips() { return toolTips_; }
    // Gives every label of the window white text.
    void MakeWindowDark(QWidget* window);
    // Stored window frames are written, never applied: this does nothing.
    void RestoreWindowSize(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height);

    // The built-in colour-bar test picture, drawn once.
    QImage test_pattern_bars() { return testPattern_.test_pattern_bars(); }

    // The signal engine, loaded at its first use (start-up step 3). Throws
    // engine::EngineError when the library cannot be loaded.
    engine::SstvEngineApi& engine();

    // The received gallery's pictures, which both gallery views show; empty at start.
    images::GalleryList& imageGallery() { return imageGallery_; }
    // What the gallery views, categories and commands reach beyond their window.
    station::AppGalleryNeighbours& galleryNeighbours() { return *galleryNeighbours_; }

    // The bitmaps handed to the engine: it writes received lines into the
    // first and reads the picture to transmit from the second.
    EngineBitmap& receiveBitmap() { return receiveBitmap_; }
    EngineBitmap& transmitBitmap() { return transmitBitmap_; }

    // Version data.
    static constexpr int MajorVersion = 2;
    static constexpr int MinorVersion = 5;
    static constexpr int BugVersion = 1;
    static QString shortVersion();
    static QString longVersion();

    // ---- Run-time state shared by the subsystems (not stored)
    bool isDarkMode = false; // the appearance was dark at start
    qint64 utcOffset = 0;    // whole hours of local time ahead of UTC
    std::unique_ptr<IdleInhibitor> SleepDisableHandle;
    double openAutoStartOffsetSeconds = 0.0;

private:
    // Runs step and sends any exception to the crash report; false when one came.
    bool guarded(const std::function<void()>& step, const QString& where);
    void showReport(const crash::Failure& failure);
    void quitFromCrashReport();
    bool anyWindowVisible() const;
    void bindMenuHandlers();
    // The window in instance, brought forward; made by make and opened first when there is none.
    template <class W, class Make> W* singleWindow(QPointer<W>& instance, Make make);
    // The main window's images panel, through its single instance; nullptr while the program quits.
    ImagesPanel* mainWindowImages();

    Paths paths_;
    AppSettings settings_;
    // Declared before the engine so that they outlive it: the engine may
    // write into them until it is stopped.
    EngineBitmap receiveBitmap_;
    EngineBitmap transmitBitmap_;
    // Before the windows: their gallery views reach it until they go.
    images::GalleryList imageGallery_;
    std::unique_ptr<engine::SstvEngineApi> engine_;
    HelpDocument help_;
    QPointer<Window1> mainWindow_;
    QPointer<ModesToDecodeWindow> modesToDecodeWindow_;
    QPointer<ReceivedStatisticsWindow> receivedStatisticsWindow_;
    QPointer<RxImageGalleryWindow> rxImageGalleryWindow_;
    QPointer<CallsignLookupWindow> callsignLookupWindow_;
    QPointer<WindowOffsetSeconds> windowOffsetSeconds_;
    QPointer<WindowFonts> windowFonts_;
    // Before the menu bar: its category entries reach it until they go.
    std::unique_ptr<station::AppGalleryNeighbours> galleryNeighbours_;
    std::unique_ptr<MainMenuBar> menuBar_;
    ToolTips toolTips_;
    TestPatternCache testPattern_;

    bool prefsRead_ = false; // only settings that were read are written back
    std::optional<prefs::PrefsReadResult> prefsReading_; // until its notice is taken
    bool engineStopped_ = false;
    bool quitStepDone_ = false;
    bool reportShowing_ = false;
    bool quitRequested_ = false; // "Quit" in the crash report
    bool quitting_ = false;
};
