/*
 * Sends short texts as UDP datagrams to a destination looked up for each message. StatusMessages
 * adds the stored port and passes the text to StatusMessageSender, which checks the port, asks for
 * the destination and writes. bind() comes first, since it also sets the hop limit on the socket.
 */
#include "net/StatusMessages.h"

#include "common/DiagnosticLog.h"
#include "common/NetSettings.h"

#include <QUdpSocket>
#include <QVariant>

namespace net {

namespace {
constexpr int kRouterHops = 32;
} // namespace

std::optional<QHostAddress> firstDirectedBroadcast(const QList<NetworkInterfaceFacts>& interfaces) {
    for (const NetworkInterfaceFacts& facts : interfaces) {
        const bool usable = facts.flags.testFlag(QNetworkInterface::IsUp) &&
                            facts.flags.testFlag(QNetworkInterface::IsRunning) &&
                            !facts.flags.testFlag(QNetworkInterface::IsLoopBack);
        if (!usable) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : facts.addresses) {
            // An entry without a broadcast address holds a null one, whose protocol is not IPv4,
            // so the search moves on to the next entry.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                entry.broadcast().protocol() == QAbstractSocket::IPv4Protocol) {
                return entry.broadcast();
            }
        }
    }
    return std::nullopt;
}

std::optional<QHostAddress> directedBroadcastAddress() {
    QList<NetworkInterfaceFacts> interfaces;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        interfaces.append({interface.flags(), interface.addressEntries()});
    }
    return firstDirectedBroadcast(interfaces);
}

QByteArray statusDatagram(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // The terminator QByteArray keeps after its data is not counted in its size, so the zero byte
    // has to be appended to be sent: "TXSTOP" goes out as 7 bytes.
    bytes.append('\0');
    return bytes;
}

bool isStatusPort(std::int64_t port) {
    return port > 1023 && port <= 65535;
}

void StatusMessageSender::bind() {
    if (!socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        WriteToSyslogWindow(QStringLiteral("Status message socket not bound: ") + socket_.errorString());
        return;
    }
    // Qt applies a socket option only to a socket that exists, so after the bind.
    socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, kRouterHops);
}

void StatusMessageSender::send(const QString& text, std::int64_t port) {
    if (!isStatusPort(port)) {
        return;
    }
    // An empty std::function would throw when called, so it is treated as having no destination.
    const std::optional<QHostAddress> destination = destination_ ? destination_() : std::nullopt;
    if (!destination) {
        WriteToSyslogWindow(QStringLiteral("Status message not sent, no network to broadcast on: ") + text);
        return;
    }
    // The cast to 16 bits loses nothing, because isStatusPort has already limited the port to 1024
    // through 65535.
    socket_.writeDatagram(statusDatagram(text), *destination, quint16(port));
}

void StatusMessages::SendUdpStatusMessage(const QString& text) {
    sender_.send(text, settings_.prefsUdpStatusPort);
}

} // namespace net
