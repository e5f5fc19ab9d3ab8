// A real UDP receiver on 127.0.0.1 for the status messages and other datagrams the station sends,
// and the loopback destination every test gives the station, so that no test ever broadcasts.
//
//     LoopbackUdpReceiver receiver;               // bound at once on a free port above 1023
//     app.net.prefsUdpStatusPort = receiver.port();
//     ... the station sends ...
//     EXPECT_EQ(receiver.nextText(), "RXSTOP");  // waits for the datagram itself
#pragma once

#include "net/StatusMessages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <optional>
#include <stdexcept>

namespace test_support {

// The destination of the status messages in every test.
inline std::optional<QHostAddress> loopbackStatusDestination() {
    return QHostAddress(QHostAddress::LocalHost);
}

class LoopbackUdpReceiver {
public:
    LoopbackUdpReceiver() {
        // Port 0: the system hands out a free port in the same call, so no other process can take
        // it between choosing and binding.
        if (!socket_.bind(QHostAddress(QHostAddress::LocalHost), 0)) {
            throw std::runtime_error("no loopback UDP port: " + socket_.errorString().toStdString());
        }
    }

    quint16 port() const { return socket_.localPort(); }

    // The next datagram's bytes, waiting for it up to the timeout; none when it did not come. Posted
    // events run while it waits, so a sender on this thread may finish its work.
    std::optional<QByteArray> nextDatagram(int timeoutMs = 30000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!socket_.hasPendingDatagrams()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (socket_.hasPendingDatagrams() || deadline.hasExpired()) {
                break;
            }
            socket_.waitForReadyRead(10);
        }
        if (!socket_.hasPendingDatagrams()) {
            return std::nullopt;
        }
        return socket_.receiveDatagram().data();
    }

    // The next datagram as status message text: its bytes before the final 0x00, as UTF-8. An empty
    // optional when none came or it does not end in exactly one 0x00.
    std::optional<QString> nextText(int timeoutMs = 30000) {
        const std::optional<QByteArray> bytes = nextDatagram(timeoutMs);
        if (!bytes || !bytes->endsWith('\0') || bytes->chopped(1).contains('\0')) {
            return std::nullopt;
        }
        return QString::fromUtf8(bytes->chopped(1));
    }

    // Whether a datagram is waiting now, without waiting for one.
    bool hasPending() { return socket_.hasPendingDatagrams(); }

    // Throws away every datagram already received, so that the next one read is sent after this:
    // a test that sends more than once starts each round on its own messages. How many there were.
    int discardPending() {
        int discarded = 0;
        for (; socket_.hasPendingDatagrams(); ++discarded) {
            socket_.receiveDatagram();
        }
        return discarded;
    }

private:
    QUdpSocket socket_;
};

} // namespace test_support
