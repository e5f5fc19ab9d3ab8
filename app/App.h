// The application object: the one object that lives for the whole run.
//
// It holds every setting (as the fields of AppSettings), the run-time state
// that several subsystems share, the signal engine and the two bitmaps the
// engine reads and writes. Its three events frame the run: Event_Open starts
// the program in a fixed order, Event_CancelClose stops the engine and writes
// the preferences when the program quits, and Event_UnhandledException shows
// the crash report for every exception that no handler caught.
#pragma once

#include "app/core/AppSettings.h"
#include "app/core/CrashReport.h"
#include "app/core/EngineBitmap.h"
#include "app/core/HelpDocument.h"
#include "app/core/PrefsFile.h"
#include "engine/SstvEngineApi.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class IdleInhibitor;
class Window1;

class App : public QApplication, public AppSettings {
    Q_OBJECT
public:
    // Where the program finds its engine, its preferences file and its
    // resources. The program uses forThisProgram(); tests point elsewhere.
    struct Paths {
        QString engineLibrary;
        prefs::PrefsLocation prefs;
        QString resourcesFolder;

        static Paths forThisProgram(); // needs the application object to exist
    };

    App(int& argc, char** argv);
    App(int& argc, char** argv, Paths paths);
    ~App() override;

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

    // ---- Start-up steps and helpers
    bool IsDarkModeCheck() const;
    void SetUTCOffset();
    void ReadPrefs();
    void WritePrefs();
    // The latest-version check, started at the end of the start-up unless
    // noUpdateCheck is set. The network services fill it in; until then it
    // sends nothing.
    void CheckForTheLatestVersion();
    QString GetOSInfo() const;

    // ---- Application-level menu actions (true = handled)
    bool _EditAboutSSTV_Action();
    bool _WindowsHelp_Action();
    // The help document's bytes, read at most once per run.
    QByteArray documentation();

    // Shows the main window, making a new one when there is none.
    void showMainWindow();
    Window1* mainWindow() const;

    // The signal engine, loaded at its first use (start-up step 3). Throws
    // engine::EngineError when the library cannot be loaded.
    engine::SstvEngineApi& engine();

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
    // The received-image gallery, one row per index in all three lists.
    QList<QFileInfo> imageFiles;
    QStringList imageNames;
    QList<QImage> thumbnails;
    double openAutoStartOffsetSeconds = 0.0;
    // Ports of the SDR link without its plug-in; never stored, never set.
    qint64 prefSdrDxUdpRxPort = 0;
    qint64 prefSdrDxUdpTxPort = 0;

protected:
    // Every event passes here: an exception that escapes its handler reaches
    // the crash report instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Runs step and sends any exception to the crash report; false when one came.
    bool guarded(const std::function<void()>& step, const QString& where);
    void reportUnhandled(std::exception_ptr error, const QString& where);
    void showReport(const crash::Failure& failure);
    void quitFromCrashReport();
    bool anyWindowVisible() const;

    Paths paths_;
    // Declared before the engine so that they outlive it: the engine may
    // write into them until it is stopped.
    EngineBitmap receiveBitmap_;
    EngineBitmap transmitBitmap_;
    std::unique_ptr<engine::SstvEngineApi> engine_;
    HelpDocument help_;
    QPointer<Window1> mainWindow_;

    bool prefsRead_ = false; // only settings that were read are written back
    bool engineStopped_ = false;
    bool quitStepDone_ = false;
    bool reportShowing_ = false;
    bool quitRequested_ = false; // "Quit" in the crash report
};
