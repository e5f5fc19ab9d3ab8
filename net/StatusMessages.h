// The status messages: one UDP datagram per receive, save or transmit event ("RXSTART Martin M1",
// "SAVEIMAGE /path", "TXSTOP", ...) for other programs on the local network. A datagram is the text's UTF-8 bytes and
// one 0x00 byte, nothing more. Nothing is queued, retried or reported: a lost message stays lost.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QUdpSocket;
struct NetSettings;

namespace net {

// Where the messages go; none means nothing is sent. The program uses directedBroadcastAddress;
// tests give the loopback address so that none of them ever broadcasts.
using StatusDestination = std::function<std::optional<QHostAddress>()>;

// What the choice of the broadcast address reads of one network interface.
struct NetworkInterfaceFacts {
    QNetworkInterface::InterfaceFlags flags;
    QList<QNetworkAddressEntry> addresses;
};

// The IPv4 broadcast address of the first interface that is up, running and not the loopback
// interface and has one; none when no interface qualifies.
std::optional<QHostAddress> firstDirectedBroadcast(const QList<NetworkInterfaceFacts>& interfaces);
// firstDirectedBroadcast of the machine's interfaces now.
std::optional<QHostAddress> directedBroadcastAddress();

// The message's bytes on the wire.
QByteArray statusDatagram(const QString& text);

// Whether a message goes to this port: 1023 and below switch the messages off, and a port above
// 65535 does not exist (it would wrap around to another one).
bool isStatusPort(std::int64_t port);

// Sends through a bound socket to the destination, at the port given with each message.
class StatusMessageSender {
public:
    StatusMessageSender(QUdpSocket& socket, StatusDestination destination)
        : socket_(socket), destination_(std::move(destination)) {}

    // Binds the socket to a free local port, for sending only, with a router hop limit of 32.
    void bind();
    // One datagram of the text to the port; nothing when the port is off or there is no destination.
    void send(const QString& text, std::int64_t port);

private:
    QUdpSocket& socket_;
    StatusDestination destination_;
};

// The station's status messages, one service for every subsystem: the station makes it with the
// window's status socket and hands it to receive, the received-images side and transmit through
// their ports. Each message goes to the stored status port as it is at that moment.
class StatusMessages {
public:
    StatusMessages(QUdpSocket& socket, StatusDestination destination, const NetSettings& settings)
        : sender_(socket, std::move(destination)), settings_(settings) {}
    StatusMessages(const StatusMessages&) = delete;
    StatusMessages& operator=(const StatusMessages&) = delete;

    // Binds the status socket to a free local port; the window's opening does this once.
    void bindStatusSocket() { sender_.bind(); }
    // One datagram of the text to the stored port; nothing while the port is 1023 or less (the
    // messages are off) or above 65535.
    void SendUdpStatusMessage(const QString& text);

private:
    StatusMessageSender sender_;
    const NetSettings& settings_;
};

} // namespace net
