// The main window on the real signal engine, opened as the program opens it, and a fake SDR program
// on 127.0.0.1 that hears the commands the engine sends, answers on the link's port and streams
// audio to the engine's listener.
#pragma once

#include "app/App.h"
#include "app/Station.h"
#include "receive/panel/ReceivePanel.h"
#include "support/EventWait.h"
#include "support/FakeSerialPorts.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/Window1.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace radio_test {

inline App& app() {
    return *App::instance();
}

// The serial ports the application lists and opens: fake ones, which a test may list.
inline const std::shared_ptr<test_support::FakeSerialPorts>& serialPorts() {
    static const auto ports = std::make_shared<test_support::FakeSerialPorts>();
    return ports;
}

inline const transmit::SdrDxPorts& sdrPorts() {
    return app().paths().sdrDxPorts;
}

using test_support::spinUntil;

class SdrWindow;

// The SDR program's side of the conversation: it listens on the command port.
class FakeSdrProgram {
public:
    FakeSdrProgram() {
        if (!commands_.bind(QHostAddress(QHostAddress::LocalHost), quint16(sdrPorts().commands))) {
            throw std::runtime_error("the fake SDR program cannot listen on its command port");
        }
    }

    // The commands the program has been sent by now, as their bytes (each with its NUL): it waits
    // for `count` of them, then takes everything that arrived before a sentinel the test sends
    // itself, so a command that must not come is proved absent without waiting for it.
    QList<QByteArray> heard(int count = 0) {
        QList<QByteArray> got;
        bool sentinel = false;
        const auto drain = [&] {
            while (!sentinel && commands_.hasPendingDatagrams()) {
                const QByteArray bytes = commands_.receiveDatagram().data();
                sentinel = bytes == kSentinel;
                if (!sentinel) {
                    got << bytes;
                }
            }
        };
        if (count > 0) {
            spinUntil(
                [&] {
                    drain();
                    return got.size() >= count;
                },
                30000);
        }
        QUdpSocket out;
        out.writeDatagram(kSentinel, QHostAddress(QHostAddress::LocalHost), quint16(sdrPorts().commands));
        spinUntil(
            [&] {
                drain();
                return sentinel;
            },
            30000);
        return got;
    }

    // A reply to the link's port; handled by the window's link when this returns.
    void reply(const QByteArray& text, SdrWindow& w);

private:
    static inline const QByteArray kSentinel = QByteArrayLiteral("SENTINEL");
    QUdpSocket commands_;
};

// The bytes of one command as the program receives it.
inline QByteArray command(const char* text) {
    return QByteArray(text) + '\0';
}

// The station's main window with the settings a test gives, opened as the program opens it.
class SdrWindow {
public:
    explicit SdrWindow(const std::function<void(App&)>& setUp = {}) {
        app().settings() = AppSettings{};
        app().settings().images.prefsSaveDirectory = folder_.path();
        app().settings().net.noUpdateCheck = true;
        app().settings().transmit.prefsUseLoopback = 1;
        if (setUp) {
            setUp(app());
        }
        window_ = App::instance()->makeMainWindow();
        window_->Timer1->stop();
        window_->TimerFtp->stop();
        window_->Event_Open();
    }
    ~SdrWindow() {
        if (window_) {
            window_->close();
        }
        app().engine().CloseUdpAudioListener();
    }

    Window1& window() { return *window_; }
    TransmitPanel& transmit() { return window_->station().transmitPanel(); }
    ReceivePanel& receive() { return window_->station().receivePanel(); }
    transmit::SdrLink& link() { return window_->station().sdrLink(); }

    // Two sound devices before the streaming row, the first chosen, as on a machine with sound
    // cards (the test machine may have none); nothing is raised.
    void useTwoDevices() {
        sound().setInputRows({QStringLiteral("Mic"), QStringLiteral("Line In"), QStringLiteral("Streaming")}, 0,
                             false);
    }
    receive::SoundDevices& sound() { return window_->station().receiveCore().sound(); }
    // Chooses a row of the sound input menu by its text, as the user does.
    void chooseInput(const QString& text) {
        const int row = window_->SoundInputPopupMenu->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        ControlValue::setRow(window_->SoundInputPopupMenu, row);
    }
    void chooseFrequency(const QString& text) {
        const int row = window_->PopupMenuSstvFreqs->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        ControlValue::setRow(window_->PopupMenuSstvFreqs, row);
    }
    QStringList inputRows() const {
        QStringList rows;
        for (int i = 0; i < window_->SoundInputPopupMenu->count(); ++i) {
            rows << window_->SoundInputPopupMenu->itemText(i);
        }
        return rows;
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<Window1> window_;
};

inline void FakeSdrProgram::reply(const QByteArray& text, SdrWindow& w) {
    QUdpSocket out;
    out.writeDatagram(text, QHostAddress(QHostAddress::LocalHost), quint16(sdrPorts().replies));
    transmit::SdrDxUDPSocketClass* link = w.link().theSdrDxUDPSocket();
    QUdpSocket* socket = link != nullptr ? link->theSocket.get() : nullptr;
    if (socket == nullptr || socket->state() != QAbstractSocket::BoundState) {
        return; // nothing listens: the system drops the datagram
    }
    // First the datagram reaches the link's socket (Qt may hand it to the link while it waits for
    // it), then the loop runs until the link has read it: it reads every waiting datagram and
    // handles each in the same call.
    if (!socket->hasPendingDatagrams()) {
        socket->waitForReadyRead(30000);
    }
    ASSERT_TRUE(spinUntil([&] { return !socket->hasPendingDatagrams(); }, 30000))
        << "the link never read the reply";
}

// True when nothing holds the UDP port on the loopback address.
inline bool portIsFree(std::int64_t port) {
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::LocalHost), quint16(port));
}

} // namespace radio_test
