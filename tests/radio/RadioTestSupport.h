// Shared ground of the radio link tests: a pseudo-terminal pair that stands for the radio's serial
// line, and a recorder of the CI-V log rows.
#pragma once

#include "transmit/CivClass.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QStringList>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <pty.h>
#include <unistd.h>

namespace radio_test {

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

// A pseudo-terminal in raw mode: the program's side is a serial port opened on the slave, the
// radio's side the master's descriptor.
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
        port = std::make_unique<QSerialPort>(QString::fromLatin1(name));
        if (!port->open(QIODevice::ReadWrite)) {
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
    QByteArray radioReads(int expected, int milliseconds = 2000) {
        port->flush();
        QByteArray heard;
        QElapsedTimer clock;
        clock.start();
        while (heard.size() < expected && clock.elapsed() < milliseconds) {
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                heard.append(buffer, int(n));
            } else {
                port->waitForBytesWritten(10);
                ::usleep(1000);
            }
        }
        return heard;
    }
    // The radio sends, and the port has the bytes in hand when this returns.
    void radioSends(const QByteArray& data) {
        ASSERT_EQ(::write(master_, data.constData(), std::size_t(data.size())), data.size());
        QElapsedTimer clock;
        clock.start();
        const qint64 before = port->bytesAvailable();
        while (port->bytesAvailable() < before + data.size() && clock.elapsed() < 2000) {
            port->waitForReadyRead(10);
        }
    }

    std::unique_ptr<QSerialPort> port;

private:
    int master_ = -1;
    int slave_ = -1;
};

} // namespace radio_test
