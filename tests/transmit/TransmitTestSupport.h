// Shared ground of the transmit tests: the station's application object on the scriptable test
// engine (or the real one) with its settings in a private folder, fake serial ports (or another list
// of ports) and the loopback address as the status messages' destination, so no test broadcasts;
// its main window opened the program's way (the whole opening: the port list, the stored line and
// status port, the status socket), with the poll timer stopped so tests tick by hand. The engine's
// modes and the recorder of PTT and status messages are those of the core's tests.
//
//     TransmitStation s;
//     s.ports().listed = {{"ttyUSB0", "/dev/ttyUSB0"}};
//     s.app().transmit.prefsSerialPort = "ttyUSB0";
//     s.openWindow();
#pragma once

#include "app/App.h"
#include "app/Station.h"
#include "common/EngineBitmap.h"
#include "common/SoundBreaks.h"
#include "engine/SstvStatusClass.h"
#include "receive/panel/ReceivePanel.h"
#include "support/EventWait.h"
#include "support/FakeSerialPorts.h"
#include "support/LoopbackUdpReceiver.h"
#include "support/TestCommandLine.h"
#include "testengine/TestEngineControl.h"
#include "transmit/TransmitDialogs.h"
#include "transmit/panel/TransmitPanel.h"
#include "transmit_core/TransmitCoreFakes.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace transmit_test {

inline const std::string kRealEnginePath = STATION_FRAMEWORKS_DIR "/libSstvEngine.so";

using test_support::argc;
using test_support::argv;

class TransmitStation {
public:
    enum class Engine { Test, Real };

    // On the test engine, reset, or the real one; on fake serial ports unless another list of ports
    // is given (real ones on a pseudo-terminal), when ports() is not to be used.
    explicit TransmitStation(Engine engine = Engine::Test,
                             std::shared_ptr<const transmit::SerialPorts> serialPorts =
                                 std::make_shared<test_support::FakeSerialPorts>())
        : engine_(engine == Engine::Test ? &testEngine() : nullptr),
          ports_(std::dynamic_pointer_cast<test_support::FakeSerialPorts>(
              std::const_pointer_cast<transmit::SerialPorts>(serialPorts))),
          serialPorts_(std::move(serialPorts)),
          app_(argc(), argv(), paths(engine_ ? engine_->path() : kRealEnginePath)) {
        app_.settings().images.prefsSaveDirectory =
            folder_.path(); // an existing folder: the opening need not warn
        app_.settings().net.noUpdateCheck = true;
    }
    explicit TransmitStation(std::shared_ptr<const transmit::SerialPorts> serialPorts)
        : TransmitStation(Engine::Test, std::move(serialPorts)) {}
    ~TransmitStation() {
        closeWindow();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TransmitStation(const TransmitStation&) = delete;
    TransmitStation& operator=(const TransmitStation&) = delete;

    App& app() { return app_; }
    test_support::FakeSerialPorts& ports() {
        if (!ports_) {
            throw std::logic_error("this station runs on real ports");
        }
        return *ports_;
    }
    testengine::TestEngineControl& engine() {
        if (engine_ == nullptr) {
            throw std::logic_error("this station runs on the real engine");
        }
        return *engine_;
    }
    QString folder() const { return folder_.path(); }

    // The main window with its whole opening, as the Windows menu makes it.
    Window1& openWindow() {
        window_ = app_.window1();
        if (window_ == nullptr) {
            throw std::logic_error("no main window while quitting");
        }
        window_->Timer1->stop();
        return *window_;
    }
    // Closes the main window as the user does, and lets it go.
    void closeWindow() {
        if (window_ != nullptr) {
            window_->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window_ = nullptr;
        }
    }

    Window1& window() {
        if (window_ == nullptr) {
            throw std::logic_error("no main window is open");
        }
        return *window_;
    }
    ::Station& station() { return window().station(); }
    TransmitPanel& transmit() { return station().transmitPanel(); }
    ReceivePanel& receive() { return station().receivePanel(); }
    engine::SstvStatusClass& status() { return *receive().state().sstvStatus; }
    // One poll tick, as the window's Timer1 runs it.
    void tick() { station().Timer1_Action(); }
    // Chooses a menu item as the user does, with the main window in front; false when nothing took
    // it.
    bool choose(const QString& item) {
        window().show();
        window_->raise();
        window_->activateWindow();
        for (int i = 0; i < 20 && QApplication::activeWindow() != window_; ++i) {
            QCoreApplication::processEvents();
        }
        return app_.mainMenuBar().choose(item);
    }

    // The texts of the window's message boxes, each closed once read.
    QStringList takeMessages() {
        QStringList texts;
        for (QMessageBox* box : window().findChildren<QMessageBox*>()) {
            texts << box->text();
            delete box;
        }
        return texts;
    }

private:
    App::Paths paths(const std::string& engineLibrary) {
        App::Paths p;
        p.engineLibrary = QString::fromStdString(engineLibrary);
        p.prefs.besideProgram = QDir(folder_.path()).filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        p.prefs.userConfig = QDir(folder_.path()).filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        p.resourcesFolder = QDir(folder_.path()).filePath(QStringLiteral("Resources"));
        p.sftpKnownHosts = QDir(folder_.path()).filePath(QStringLiteral("config/sftp_known_hosts"));
        p.serialPorts = serialPorts_;
        p.statusDestination = test_support::loopbackStatusDestination;
        return p;
    }

    QTemporaryDir folder_;
    testengine::TestEngineControl* engine_;
    std::shared_ptr<test_support::FakeSerialPorts> ports_;
    std::shared_ptr<const transmit::SerialPorts> serialPorts_;
    App app_;
    Window1* window_ = nullptr; // deleted by its close
};

// Answers the transmit commands' file dialogs instead of a user; an empty path is a cancelled
// dialog. The panel owns it once installed.
class AnsweringTransmitDialogs final : public transmit::TransmitDialogs {
public:
    static AnsweringTransmitDialogs& install(TransmitPanel& panel) {
        auto answers = std::make_unique<AnsweringTransmitDialogs>();
        AnsweringTransmitDialogs& installed = *answers;
        panel.replaceDialogs(std::move(answers));
        return installed;
    }

    QString pictureFile;
    QString waveFile;

    std::optional<QString> choosePictureFile() override { return answer(pictureFile); }
    std::optional<QString> chooseWaveFile() override { return answer(waveFile); }

private:
    static std::optional<QString> answer(const QString& path) {
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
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

using test_support::spinUntil;

} // namespace transmit_test
