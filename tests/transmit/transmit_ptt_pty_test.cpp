// PTT on a real serial device: Qt's serial port on the slave side of a pseudo-terminal, named in the
// port list. The master side sees what a radio would: no byte for PTT, and the hang-up when the port
// is released. A pseudo-terminal has no modem lines (setting DTR or RTS on it fails with
// "Inappropriate ioctl for device"), so the line states are checked on the fake port instead.
#include "TransmitTestSupport.h"
#include "transmit/SystemSerialPorts.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QToolButton>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace transmit_test;

namespace {

// The master side of a pseudo-terminal whose slave nobody holds open yet.
class PseudoTerminal {
public:
    PseudoTerminal() {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        ::close(slave); // the station opens it by its path
        slavePath_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() { ::close(master_); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString slavePath() const { return slavePath_; }

    // The poll events of the master now.
    short events() const {
        pollfd p{master_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 ? p.revents : short(0);
    }
    bool hungUp() const { return (events() & POLLHUP) != 0; }
    bool hasBytes() const { return (events() & POLLIN) != 0 && !hungUp(); }
    // errno of a read from the master, 0 when it read bytes.
    int readError() const {
        char byte = 0;
        return ::read(master_, &byte, 1) < 0 ? errno : 0;
    }

private:
    int master_ = -1;
    QString slavePath_;
};

// Lists the pseudo-terminal's slave and opens real ports.
class PtyPorts final : public transmit::SerialPorts {
public:
    explicit PtyPorts(QString path) : path_(std::move(path)) {}
    QList<transmit::SerialPortEntry> availablePorts() const override {
        return {{QStringLiteral("ttyPTT"), path_}};
    }
    std::unique_ptr<transmit::SerialPort> makePort(const transmit::SerialPortEntry& entry) const override {
        return transmit::makeSystemSerialPort(entry.systemLocation);
    }

private:
    QString path_;
};

} // namespace

TEST(SerialPttOnADevice, PttWritesNoByteAndReleasingThePortHangsItUp) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.hungUp()) << "no side holds the slave yet";
    TransmitStation s(std::make_shared<PtyPorts>(pty.slavePath()));
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyPTT");
    Window1& w = s.openWindow();

    EXPECT_FALSE(pty.hungUp()) << "the stored port is open";
    EXPECT_FALSE(pty.hasBytes());
    s.station().transmitLink().SetPtt(true);
    ControlValue::setDown(w.BevelButtonPTT, true);
    EXPECT_FALSE(pty.hasBytes()) << "keying writes no data";
    EXPECT_TRUE(s.takeMessages().isEmpty()) << "lines that cannot be set go to the debug log only";

    ControlValue::setRow(w.serialPopup, 1); // "No PTT Control"
    EXPECT_TRUE(pty.hungUp());
    EXPECT_EQ(pty.readError(), EIO);
    ControlValue::setRow(w.serialPopup, 0);
    EXPECT_FALSE(pty.hungUp()) << "chosen again, it opens again";
}

TEST(SerialPttOnADevice, ClosingTheWindowReleasesTheDeviceSoTheNextWindowOpensIt) {
    PseudoTerminal pty;
    TransmitStation s(std::make_shared<PtyPorts>(pty.slavePath()));
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyPTT");
    Window1& w = s.openWindow();
    ASSERT_FALSE(pty.hungUp());
    ControlValue::setDown(w.BevelButtonPTT, true);

    w.close();
    EXPECT_TRUE(pty.hungUp());
    EXPECT_EQ(pty.readError(), EIO);
    s.closeWindow();

    // A port still held would keep Qt's lock on the device and this open would fail.
    s.openWindow();
    EXPECT_FALSE(pty.hungUp());
    EXPECT_TRUE(s.takeMessages().isEmpty());
}

TEST(SerialPttOnADevice, ASharedHolderWritesThroughTheOpenPort) {
    PseudoTerminal pty;
    TransmitStation s(std::make_shared<PtyPorts>(pty.slavePath()));
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyPTT");
    s.openWindow();
    const std::shared_ptr<transmit::SerialPort> port = s.station().transmitLink().pttLine().port().lock();
    ASSERT_TRUE(port);

    EXPECT_TRUE(port->write(QByteArray("\xFE\xFE\x04\xE0\x03\xFD", 6)));
    // Qt writes from its event loop.
    EXPECT_TRUE(spinUntil([&] { return pty.hasBytes(); }, 30000));
}
