#include "app/App.h"

#include "app/AppGalleryNeighbours.h"
#include "app/CrashReportDialog.h"
#include "app/IdleInhibitor.h"
#include "app/PrefsNotice.h"
#include "common/DiagnosticLog.h"
#include "common/OsInfo.h"
#include "common/ProductInfo.h"
#include "common/UtcOffset.h"
#include "net/KnownHosts.h"
#include "net/VersionCheck.h"
#include "net/panel/QtNewVersionDialog.h"
#include "transmit/SystemSerialPorts.h"
#include "ui/DarkAppearance.h"
#include "ui/SystemFont.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/CallsignLookupWindow.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/RxImageGalleryWindow.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowOffsetSeconds.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QPalette>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

namespace {

// The text the desktop shows for the idle inhibit.
constexpr char kKeepAwakeReason[] = "Sync running";

} // namespace

App::Paths App::Paths::forThisProgram() {
    Paths paths;
    paths.engineLibrary = engine::SstvEngineApi::defaultLibraryPath();
    paths.prefs = prefs::PrefsLocation::forThisProgram();
    paths.resourcesFolder = HelpDocument::resourcesFolderOf(QCoreApplication::applicationDirPath());
    paths.sftpKnownHosts = net::knownHostsFileForThisProgram();
    paths.serialPorts = std::make_shared<transmit::SystemSerialPorts>();
    paths.statusDestination = net::directedBroadcastAddress;
    paths.web = net::WebDestinations::forThisProgram();
    return paths;
}

App::App(int& argc, char** argv) : App(argc, argv, Paths{}) {}

App::App(int& argc, char** argv, Paths paths)
    : QApplication(argc, argv),
      paths_(paths.engineLibrary.isEmpty() ? Paths::forThisProgram() : std::move(paths)),
      help_(paths_.resourcesFolder) {
    setApplicationName(QString::fromUtf8(product::kName));
    setApplicationVersion(shortVersion());
    // The station's font comes before any window, so that every caption is laid out in it.
    applyStationSystemFont();
    // The menu bar exists before any window, with the application's handlers bound.
    galleryNeighbours_ = std::make_unique<station::AppGalleryNeighbours>(*this);
    menuBar_ = std::make_unique<MainMenuBar>();
    menuBar_->setQuitHandler([this] { quitApplication(); });
    bindMenuHandlers();
    connect(this, &QGuiApplication::lastWindowClosed, this, [this] { quitting_ = true; });
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
}

App::~App() {
    quitting_ = true;
    // The windows reach the application object while they go; they go first.
    delete modesToDecodeWindow_.data();
    delete receivedStatisticsWindow_.data();
    delete rxImageGalleryWindow_.data();
    delete callsignLookupWindow_.data();
    delete windowOffsetSeconds_.data();
    delete windowFonts_.data();
    delete mainWindow_.data();
    // A run that never reached the quit step still stops the engine before
    // its bitmaps go away.
    if (engine_ && !engineStopped_) {
        try {
            engine_->QuitSstvStuff();
        } catch (const std::exception& e) {
            qWarning("The engine could not be stopped: %s", e.what());
        }
    }
}

QString App::shortVersion() {
    return QString::fromUtf8(product::kShortVersion);
}
QString App::longVersion() {
    return QString::fromUtf8(product::kLongVersion);
}

int App::run() {
    guarded([this] { Event_Open(); }, QStringLiteral("while starting"));

    int exitCode = 0;
    if (quitRequested_) {
        exitCode = 0;
    } else if (!anyWindowVisible()) {
        // A start-up that failed before any window opened leaves nothing to go
        // on with: waiting for a last window to close would wait for ever.
        qCritical("Velmora SSTV could not start.");
        exitCode = 1;
    } else {
        guarded([&] { exitCode = exec(); }, QStringLiteral("in the event loop"));
        if (quitRequested_)
            exitCode = 0;
    }
    // Windows still open (a quit from the crash report) run their closing steps before the
    // preferences are written, so what they store reaches the file.
    quitting_ = true;
    guarded([] { closeAllWindows(); }, QStringLiteral("while closing the windows"));
    Event_CancelClose();
    return exitCode;
}

void App::Event_Open() {
    // 1. The appearance, read once.
    isDarkMode = IsDarkModeCheck();
    if (isDarkMode)
        appearance::applyDarkAppearance();
    // 2. Closing the last window quits.
    setQuitOnLastWindowClosed(true);
    // 3. The engine's worker; from here the engine runs until the quit step.
    engine().CreateSstvBackgroundThread();
    // 4. The received-mode statistics start empty.
    settings_.receive.receivedModesDict.clear();
    // 5. The settings, which also fill the statistics and the modes not to detect.
    ReadPrefs();
    // 6.
    SetUTCOffset();
    // 7. The main window, whose opening applies the settings and hands the
    // bitmaps to the engine.
    showMainWindow();
    // 8. Keep the computer awake for the rest of the run.
    SleepDisableHandle = IdleInhibitor::begin(QString::fromUtf8(kKeepAwakeReason));
    // 9.
    if (!settings_.net.noUpdateCheck)
        CheckForTheLatestVersion();
}

bool App::Event_CancelClose() {
    if (quitStepDone_)
        return false;
    quitStepDone_ = true;
    quitting_ = true;

    // A failing engine stop must not cost the user the settings: write them
    // first, then report the failure.
    std::exception_ptr engineFailure;
    if (engine_) {
        try {
            engine_->QuitSstvStuff();
            engineStopped_ = true;
        } catch (...) {
            engineFailure = std::current_exception();
        }
    }
    guarded([this] { WritePrefs(); }, QStringLiteral("while writing the preferences"));
    if (engineFailure)
        reportFailure(engineFailure, QStringLiteral("while stopping the engine"));
    return false;
}

bool App::Event_UnhandledException(const crash::Failure& failure) {
    const QString report = crash::reportText(shortVersion(), GetOSInfo(), failure);
    switch (askAboutCrash()) {
    case CrashChoice::SendReport: {
        const QString link = crash::mailLink(QString::fromUtf8(product::kSupportAddress),
                                             QString::fromUtf8(crash::kMailSubject), report);
        if (!QDesktopServices::openUrl(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode)))
            qWarning("No mail program took the crash report.");
        return true;
    }
    case CrashChoice::Continue:
        return true;
    case CrashChoice::Quit:
        quitFromCrashReport();
        return false;
    }
    return true;
}

bool App::IsDarkModeCheck() const {
    if (const std::optional<bool> scheme = appearance::desktopColorSchemeIsDark())
        return *scheme;
    return appearance::paletteIsDark(palette());
}

void App::SetUTCOffset() {
    utcOffset = wholeHoursFromUtc(QDateTime::currentDateTime());
}

void App::ReadPrefs() {
    AppSettings read;
    const prefs::PrefsReadResult result = prefs::readPrefsFile(paths_.prefs, read);
    settings_ = read;
    prefsRead_ = true;
    prefsReading_ = result;
    if (result.outcome == prefs::PrefsReadResult::Outcome::Damaged)
        WriteToSyslogWindow(
            QStringLiteral("The preferences file %1 is damaged: %2 of %3 settings fields were read, the rest keep "
                           "their defaults. %4%5")
                .arg(result.path)
                .arg(result.fieldsRead)
                .arg(int(prefs::prefsLayout().size()))
                .arg(result.fieldsDefaulted.isEmpty()
                         ? QString()
                         : QStringLiteral("Read but impossible, so back to their defaults: ") +
                               result.fieldsDefaulted.join(QStringLiteral(", ")) + QStringLiteral(". "))
                .arg(result.damagedCopy.isEmpty()
                         ? QStringLiteral("No copy of it could be kept: ") + result.damagedCopyError
                         : QStringLiteral("It is kept as ") + result.damagedCopy));
}

QString App::takePrefsNotice(const QWidget& window) {
    if (!prefsReading_) {
        return {};
    }
    const QString notice = prefs::prefsNotice(*prefsReading_, prefs::controlsOf(window));
    prefsReading_.reset();
    return notice;
}

void App::WritePrefs() {
    // Settings that never came from the file (the start-up failed before
    // reading it) would overwrite the user's file with defaults.
    if (!prefsRead_)
        return;
    prefs::writePrefsFile(paths_.prefs, settings_);
}

void App::CheckForTheLatestVersion() {
    // Owned by the application until it has ended; it deletes itself then.
    auto* check = new net::VersionCheck(paths_.web.versionCheck,
                                        net::ProgramVersion{MajorVersion, MinorVersion, BugVersion},
                                        settings_.net, std::make_unique<QtNewVersionDialog>(), this);
    check->CheckForLatestVersion(net::kProgramNumber, paths_.web.versionCheck.downloadPage);
}

QString App::GetOSInfo() const {
    return describeOperatingSystem();
}

void App::showMainWindow() {
    Window1* window = window1();
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

Window1* App::mainWindow() const {
    // A closed main window lingers until its deferred deletion; it is no longer the instance.
    return mainWindow_ && !mainWindow_->isClosed() ? mainWindow_.data() : nullptr;
}

Window1* App::window1() {
    if (Window1* open = mainWindow())
        return open;
    if (quitting_)
        return nullptr;
    Window1* window = makeMainWindow().release();
    // Closing the main window ends it; the next use makes a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow_ = window;
    try {
        window->Event_Open();
    } catch (...) {
        // A half-opened window must not live on: its poll would find its state missing.
        mainWindow_ = nullptr;
        window->deleteLater();
        throw;
    }
    window->show();
    return window;
}

void App::quitApplication() {
    quitting_ = true;
    closeAllWindows();
    quit();
}

void App::MyShowToolTip(const QString& text) {
    toolTips_.showBelowPointer(text, settings_.station.prefsHideTooltips);
}

void App::MakeWindowDark(QWidget* window) {
    appearance::whitenLabels(*window);
}

void App::RestoreWindowSize(QWidget*, qint64, qint64, qint64, qint64) {}

engine::SstvEngineApi& App::engine() {
    if (!engine_)
        engine_ = std::make_unique<engine::SstvEngineApi>(paths_.engineLibrary);
    return *engine_;
}

bool App::guarded(const std::function<void()>& step, const QString& where) {
    try {
        step();
        return true;
    } catch (...) {
        reportFailure(std::current_exception(), where);
        return false;
    }
}

void App::reportFailure(std::exception_ptr error, const QString& where) {
    QStringList stack{where};
    stack += crash::currentStack(1);
    const crash::Failure failure = crash::describe(error, stack);
    qCritical("Unhandled exception %s: %s", qUtf8Printable(where), qUtf8Printable(failure.message));
    // A dialog can only be shown from the main thread: a failure in a worker
    // thread's event handler is reported there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, failure] { showReport(failure); }, Qt::QueuedConnection);
        return;
    }
    showReport(failure);
}

void App::showReport(const crash::Failure& failure) {
    // A failure while the report is open (a timer that fails on every tick)
    // must not stack report upon report.
    if (reportShowing_)
        return;
    reportShowing_ = true;
    Event_UnhandledException(failure);
    reportShowing_ = false;
}

void App::quitFromCrashReport() {
    quitRequested_ = true;
    // Ends every running event loop; run() then passes through the quit step.
    QCoreApplication::exit(0);
}

bool App::anyWindowVisible() const {
    for (const QWidget* window : topLevelWidgets())
        if (window->isVisible())
            return true;
    return false;
}
