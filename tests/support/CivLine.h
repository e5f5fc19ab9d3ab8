// Shared ground of the CI-V tests, on the radio class alone and in the window: a pseudo-terminal pair
// that stands for the radio's serial line, and a recorder of the CI-V log rows.
#pragma once

#include "transmit/CivClass.h"
#include "transmit/SystemSerialPorts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test_support {

class RecordingLog : public transmit::CivLog {
public:
    QStringList rows;
    void addRow(const QString& row) override { rows << row; }
};

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}

// A pseudo-terminal in raw mode: the program's side is the station's own serial port opened on the
// slave by its path, the radio's side the master's descriptor. Qt moves the port's bytes in its event
// loop, so both directions run the loop while they wait.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[128] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        termios raw{};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        port = transmit::makeSystemSerialPort(QString::fromLatin1(name));
        if (!port->open(9600)) {
            throw std::runtime_error("the serial port does not open on the pseudo-terminal");
        }
    }
    ~PseudoTerminal() {
        port.reset();
        ::close(slave_);
        ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // What the radio hears: everything the program wrote, once it has gone through the line.
    QByteArray radioReads(int expected, int milliseconds = 30000) {
        QByteArray heard;
        QElapsedTimer clock;
        clock.start();
        while (heard.size() < expected && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                heard.append(buffer, int(n));
            } else {
                ::usleep(1000);
            }
        }
        return heard;
    }
    // The radio sends, and the port has the bytes in hand when this returns: first they reach the
    // line's input queue (Qt cannot take them while this does not run its loop), then the loop runs
    // until Qt has taken them all.
    void radioSends(const QByteArray& data) {
        ASSERT_EQ(::write(master_, data.constData(), std::size_t(data.size())), data.size());
        QElapsedTimer clock;
        clock.start();
        while (waiting() < data.size() && clock.elapsed() < 30000) {
            ::usleep(1000);
        }
        ASSERT_GE(waiting(), data.size()) << "the bytes never reached the line";
        while (waiting() > 0 && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_EQ(waiting(), 0) << "the port never took the bytes";
    }

    std::shared_ptr<transmit::SerialPort> port;

private:
    // Bytes in the line's input queue that no reader has taken yet.
    int waiting() const {
        int count = 0;
        ::ioctl(slave_, FIONREAD, &count);
        return count;
    }

    int master_ = -1;
    int slave_ = -1;
};

} // namespace test_support
