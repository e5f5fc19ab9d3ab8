// A serial port list and ports that live only in the test: what the PTT and radio code does to a
// port (opened at which speed, each DTR and RTS change, bytes written, closed) is kept in order in one
// log shared by every port made, so a test sees which port was released before the next one opened.
// A pseudo-terminal cannot show modem lines, so line states are checked here.
//
//     auto ports = std::make_shared<FakeSerialPorts>();
//     ports->listed = {{"ttyUSB0", "/dev/ttyUSB0"}};
//     paths.serialPorts = ports;            // the station lists and opens these
//     ...
//     EXPECT_TRUE(ports->port("/dev/ttyUSB0")->dtr);
#pragma once

#include "transmit/SerialPorts.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace test_support {

// The state of one fake port, kept after the port object is gone.
struct FakePortState {
    QString systemLocation;
    bool open = false;
    bool everOpened = false;
    std::int32_t baudRate = 0;
    bool dtr = false;
    bool rts = false;
    QByteArray written;
    QByteArray toRead; // what the next readAll returns
};

class FakeSerialPorts final : public transmit::SerialPorts {
public:
    // What availablePorts lists, in order; a test may change it at any time.
    QList<transmit::SerialPortEntry> listed;
    // Device paths whose open fails ("Permission denied").
    QSet<QString> failingOpens;
    // Device paths whose DTR and RTS cannot be set.
    QSet<QString> failingLines;
    // Every port made, in order, and the log of what was done to them: "/dev/ttyUSB0 open 9600",
    // "/dev/ttyUSB0 dtr 1", "/dev/ttyUSB0 rts 0", "/dev/ttyUSB0 baud 4800", "/dev/ttyUSB0 write 3",
    // "/dev/ttyUSB0 close".
    mutable std::vector<std::shared_ptr<FakePortState>> made;
    mutable QStringList log;

    QList<transmit::SerialPortEntry> availablePorts() const override { return listed; }
    std::unique_ptr<transmit::SerialPort> makePort(const transmit::SerialPortEntry& entry) const override {
        auto state = std::make_shared<FakePortState>();
        state->systemLocation = entry.systemLocation;
        made.push_back(state);
        return std::make_unique<Port>(*this, std::move(state));
    }

    // The last port made for this device, or nullptr.
    std::shared_ptr<FakePortState> port(const QString& systemLocation) const {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->systemLocation == systemLocation) {
                return *it;
            }
        }
        return nullptr;
    }
    // The ports open now.
    int openCount() const {
        int count = 0;
        for (const auto& state : made) {
            count += state->open ? 1 : 0;
        }
        return count;
    }

private:
    class Port final : public transmit::SerialPort {
    public:
        Port(const FakeSerialPorts& ports, std::shared_ptr<FakePortState> state)
            : ports_(ports), state_(std::move(state)) {}
        ~Port() override { state_->open = false; } // a dropped port lets go of its device

        bool open(std::int32_t baudRate) override {
            if (ports_.failingOpens.contains(state_->systemLocation)) {
                error_ = QStringLiteral("Permission denied");
                note(QStringLiteral("open failed"));
                return false;
            }
            state_->open = state_->everOpened = true;
            state_->baudRate = baudRate;
            // As Linux does while a device opens.
            state_->dtr = state_->rts = true;
            note(QStringLiteral("open ") + QString::number(baudRate));
            return true;
        }
        bool isOpen() const override { return state_->open; }
        bool setBaudRate(std::int32_t baudRate) override {
            if (!state_->open) {
                return fail();
            }
            state_->baudRate = baudRate;
            note(QStringLiteral("baud ") + QString::number(baudRate));
            return true;
        }
        bool setDataTerminalReady(bool on) override {
            return setLine(state_->dtr, QStringLiteral("dtr "), on);
        }
        bool setRequestToSend(bool on) override { return setLine(state_->rts, QStringLiteral("rts "), on); }
        bool write(const QByteArray& bytes) override {
            if (!state_->open) {
                return fail();
            }
            state_->written += bytes;
            note(QStringLiteral("write ") + QString::number(bytes.size()));
            return true;
        }
        QByteArray readAll() override { return std::exchange(state_->toRead, QByteArray()); }
        void close() override {
            if (state_->open) {
                state_->open = false;
                note(QStringLiteral("close"));
            }
        }
        QString errorString() const override { return error_; }

    private:
        bool setLine(bool& line, const QString& name, bool on) {
            if (!state_->open || ports_.failingLines.contains(state_->systemLocation)) {
                return fail();
            }
            line = on;
            note(name + (on ? QStringLiteral("1") : QStringLiteral("0")));
            return true;
        }
        bool fail() {
            error_ = QStringLiteral("Inappropriate ioctl for device");
            return false;
        }
        void note(const QString& what) const {
            ports_.log << state_->systemLocation + QLatin1Char(' ') + what;
        }

        const FakeSerialPorts& ports_;
        std::shared_ptr<FakePortState> state_;
        QString error_;
    };
};

} // namespace test_support
