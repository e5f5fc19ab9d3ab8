// Shared ground of the transmit tests: the station's application object on a chosen engine (the
// scriptable test engine or the real one) with its settings in a private folder, the main window
// opened on it by its own opening, and a recorder of PTT, state and status messages for the parts
// that are tested apart from the window.
#pragma once

#include "app/App.h"
#include "app/Station.h"
#include "app/core/EngineBitmap.h"
#include "engine/SstvStatusClass.h"
#include "receive/panel/ReceivePanel.h"
#include "testengine/TestEngineControl.h"
#include "transmit/TransmitLink.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>

namespace sending_test {

inline const std::string kRealEnginePath = STATION_FRAMEWORKS_DIR "/libSstvEngine.so";

inline int& argc() {
    static int count = 1;
    return count;
}

inline char** argv() {
    static char name[] = "tests_transmit";
    static char* args[] = {name, nullptr};
    return args;
}

// A few modes of the engine's kind, for the test engine.
inline void addModes(testengine::TestEngineControl& e) {
    e.addMode(44, 256, 446.446, 320, "Martin M1"); // 0
    e.addMode(60, 256, 428.22, 320, "Scottie S1"); // 1
    e.addMode(8, 240, 150.0, 320, "Robot 36");     // 2
    e.addMode(97, 496, 752.0, 640, "PD290");       // 3 (the widest mode, 800 pixels in the engine)
    e.addMode(2, 120, 66.89, 160, "B/W 8");        // 4
}

// The test engine, one handle for the whole run, reset and given the modes.
inline testengine::TestEngineControl& testEngine() {
    static testengine::TestEngineControl control;
    control.reset();
    addModes(control);
    return control;
}

// The application object on an engine library and the main window after its whole opening; its poll
// timer is stopped, tests tick by hand. setUp runs on the settings before the window opens.
class SendingStation {
public:
    explicit SendingStation(const std::string& engineLibrary, const std::function<void(App&)>& setUp = {})
        : app_(argc(), argv(), paths(engineLibrary)) {
        app_.noUpdateCheck = true;
        app_.prefsSaveDirectory = folder_.path(); // an existing folder: the opening need not warn
        if (setUp) {
            setUp(app_);
        }
        window_ = app_.window1();
        window_->Timer1->stop();
    }
    ~SendingStation() {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SendingStation(const SendingStation&) = delete;
    SendingStation& operator=(const SendingStation&) = delete;

    App& app() { return app_; }
    Window1& window() { return *window_; }
    ::Station& station() { return window_->station(); }
    TransmitPanel& transmit() { return station().transmit(); }
    ReceivePanel& receive() { return station().receive(); }
    engine::SstvStatusClass& status() { return *receive().state().sstvStatus; }
    // One poll tick, as the window's Timer1 runs it.
    void tick() { station().Timer1_Action(); }
    // Chooses a menu item as the user does, with the main window in front; false when nothing took
    // it.
    bool choose(const QString& item) {
        window_->show();
        window_->raise();
        window_->activateWindow();
        for (int i = 0; i < 20 && QApplication::activeWindow() != window_; ++i) {
            QCoreApplication::processEvents();
        }
        return app_.mainMenuBar().choose(item);
    }
    QString folder() const { return folder_.path(); }

private:
    App::Paths paths(const std::string& engineLibrary) {
        App::Paths p;
        p.engineLibrary = QString::fromStdString(engineLibrary);
        p.prefs.besideProgram = QDir(folder_.path()).filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        p.prefs.userConfig = QDir(folder_.path()).filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        p.resourcesFolder = QDir(folder_.path()).filePath(QStringLiteral("Resources"));
        p.sftpKnownHosts = QDir(folder_.path()).filePath(QStringLiteral("config/sftp_known_hosts"));
        return p;
    }

    QTemporaryDir folder_;
    App app_;
    Window1* window_ = nullptr; // closed and deleted with the application's windows
};

// Records what transmitting asks of its link, each request with the number of engine calls made
// before it, so a test sees PTT and the status messages in order with the engine's calls.
class RecordingLink : public transmit::TransmitLink {
public:
    explicit RecordingLink(testengine::TestEngineControl& engine) : engine_(engine) {}

    struct Request {
        QString what; // "PTT on", "PTT off" or the status message
        std::size_t engineCallsBefore;
        bool operator==(const Request&) const = default;
    };
    QList<Request> requests;
    bool transmitting = false;
    bool sendingCw = false;

    bool inTransmitMode() const override { return transmitting; }
    void setInTransmitMode(bool on) override { transmitting = on; }
    bool didSendCw() const override { return sendingCw; }
    void setDidSendCw(bool on) override { sendingCw = on; }
    void SetPtt(bool on) override {
        requests << Request{on ? QStringLiteral("PTT on") : QStringLiteral("PTT off"), engine_.callCount()};
    }
    void SendUdpStatusMessage(const QString& text) override {
        requests << Request{text, engine_.callCount()};
    }

private:
    testengine::TestEngineControl& engine_;
};

// The message boxes open now, their texts.
inline QStringList openMessageBoxes() {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
            texts << box->text() + QStringLiteral(" | ") + box->informativeText();
        }
    }
    return texts;
}

inline void closeMessageBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            box->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Peak signal-to-noise ratio of b against a over their colour channels, in dB.
inline double psnr(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += double(d) * d;
            }
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

inline bool spinUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

} // namespace sending_test
