#include "transmit/SdrDxUDPSocketClass.h"

#include "common/DiagnosticLog.h"
#include "common/NumberFormat.h"
#include "engine/SstvEngineApi.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <algorithm>
#include <cmath>

namespace transmit {
namespace {

const QLatin1StringView kStreamRate("streamrate:");
const QLatin1StringView kReceiverCount("vrxcount:");

} // namespace

SdrDxUDPSocketDataClass::SdrDxUDPSocketDataClass(SdrDxUDPSocketClass& owner) : parent(owner) {
    QObject::connect(this, &QUdpSocket::readyRead, this, &SdrDxUDPSocketDataClass::Event_DataAvailable);
    // Socket errors are not the user's concern: the link only notes the bind's result.
}

void SdrDxUDPSocketDataClass::Event_DataAvailable() {
    while (hasPendingDatagrams()) {
        const QNetworkDatagram datagram = receiveDatagram();
        parent.NewPacket(QString::fromLatin1(datagram.data()));
    }
}

SdrDxUDPSocketClass::SdrDxUDPSocketClass(engine::SstvEngineApi& engine, SdrDxReplies& replies)
    : engine_(engine), replies_(replies) {}

SdrDxUDPSocketClass::~SdrDxUDPSocketClass() = default;

void SdrDxUDPSocketClass::connect() {
    theSocket = std::make_unique<SdrDxUDPSocketDataClass>(*this);
    // The program runs on this machine: its replies come from the loopback address only.
    theSocket->bind(QHostAddress(QHostAddress::LocalHost), quint16(port));
}

void SdrDxUDPSocketClass::close() {
    if (theSocket) {
        theSocket->close();
    }
}

void SdrDxUDPSocketClass::Write(const QByteArray& data, std::int64_t destinationPort) {
    engine_.SendUdpCommand(data.constData(), data.size(), destinationPort);
}

void SdrDxUDPSocketClass::NewPacket(const QString& text) {
    WriteToSyslogWindow(QStringLiteral("UDP:") + text);
    if (text.startsWith(kStreamRate)) {
        const double rate = TextToNumber(QStringView(text).mid(kStreamRate.size()));
        // A rate no sound path has is not taken; the rate before it stays.
        if (rate >= 0.0 && rate <= double(kMaxStreamRate)) {
            const std::int64_t taken = TruncateToInteger(rate);
            replies_.setAudioStreamRate(taken);
            WriteToSyslogWindow(kStreamRate + QString::number(taken));
        }
    }
    if (text.startsWith(kReceiverCount)) {
        const double count = TextToNumber(QStringView(text).mid(kReceiverCount.size()));
        // No more receivers than two-digit prefixes can address: a wild count must not fill the
        // input menu with millions of rows.
        const std::int64_t taken =
            std::isnan(count) ? 0 : TruncateToInteger(std::clamp(count, 0.0, double(kMaxReceivers)));
        replies_.NumberVRX(taken);
        WriteToSyslogWindow(kReceiverCount + QString::number(taken));
    }
}

std::int64_t SdrDxUDPSocketClass::LastErrorCode() const {
    if (!theSocket || theSocket->error() == QAbstractSocket::UnknownSocketError) {
        return 0;
    }
    return std::int64_t(theSocket->error());
}

} // namespace transmit
