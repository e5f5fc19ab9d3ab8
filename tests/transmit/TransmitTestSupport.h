// Shared ground of the transmit tests: the station's application object on the test engine with a
// fake serial port list and the loopback address as the status messages' destination, and its main
// window opened the program's way (the whole opening: the port list, the stored line and status port,
// the status socket). Its poll timer is stopped; tests tick by hand.
//
//     TransmitStation s;
//     s.ports().listed = {{"ttyUSB0", "/dev/ttyUSB0"}};
//     s.app().prefsSerialPort = "ttyUSB0";
//     s.openWindow();
#pragma once

#include "app/App.h"
#include "app/Station.h"
#include "support/FakeSerialPorts.h"
#include "support/LoopbackUdpReceiver.h"
#include "testengine/TestEngineControl.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace transmit_test {

inline int& argc() {
    static int count = 1;
    return count;
}

inline char** argv() {
    static char name[] = "tests_transmit";
    static char* args[] = {name, nullptr};
    return args;
}

class TransmitStation {
public:
    TransmitStation() : TransmitStation(std::make_shared<test_support::FakeSerialPorts>()) {}
    // On another list of ports (real ones on a pseudo-terminal); ports() is then not to be used.
    explicit TransmitStation(std::shared_ptr<const transmit::SerialPorts> serialPorts)
        : engine_(resetEngine()), ports_(std::dynamic_pointer_cast<test_support::FakeSerialPorts>(
                                      std::const_pointer_cast<transmit::SerialPorts>(serialPorts))),
          serialPorts_(std::move(serialPorts)), app_(argc(), argv(), paths()) {
        app_.prefsSaveDirectory = folder_.path(); // an existing folder: the opening need not warn
        app_.noUpdateCheck = true;
    }
    ~TransmitStation() { closeWindow(); }
    TransmitStation(const TransmitStation&) = delete;
    TransmitStation& operator=(const TransmitStation&) = delete;

    App& app() { return app_; }
    test_support::FakeSerialPorts& ports() {
        if (!ports_) {
            throw std::logic_error("this station runs on real ports");
        }
        return *ports_;
    }
    testengine::TestEngineControl& engine() { return engine_; }
    Window1& window() {
        if (window_ == nullptr) {
            throw std::logic_error("no main window is open");
        }
        return *window_;
    }
    TransmitPanel& transmit() { return window().station().transmit(); }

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
    static testengine::TestEngineControl& resetEngine() {
        static testengine::TestEngineControl control; // one handle for the whole run
        control.reset();
        control.addMode(44, 256, 446.446, 320, "Martin M1");
        control.addMode(60, 256, 428.22, 320, "Scottie S1");
        control.addMode(8, 240, 150.0, 320, "Robot 36");
        return control;
    }

    App::Paths paths() {
        App::Paths p;
        p.engineLibrary = QString::fromUtf8(testengine::kTestEnginePath);
        p.prefs.besideProgram = QDir(folder_.path()).filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        p.prefs.userConfig = QDir(folder_.path()).filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        p.resourcesFolder = QDir(folder_.path()).filePath(QStringLiteral("Resources"));
        p.serialPorts = serialPorts_;
        p.statusDestination = test_support::loopbackStatusDestination;
        return p;
    }

    QTemporaryDir folder_;
    testengine::TestEngineControl& engine_;
    std::shared_ptr<test_support::FakeSerialPorts> ports_;
    std::shared_ptr<const transmit::SerialPorts> serialPorts_;
    App app_;
    Window1* window_ = nullptr;
};

} // namespace transmit_test
