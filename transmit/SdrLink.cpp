/*
 * Turns the plug-in settings into socket and engine calls, and hands the program's replies on to
 * the receive side. CreateSdrDxLink has to run first: until then no socket is bound or closed and
 * no command is sent. Commands leave through SendSdrDxMessage, which reads the option and picks
 * the destination port at each call, while replies come back from the link object into NumberVRX
 * and setAudioStreamRate.
 */
#include "transmit/SdrLink.h"

#include "common/DiagnosticLog.h"
#include "common/NumberFormat.h"
#include "common/TransmitSettings.h"
#include "engine/SstvEngineApi.h"
#include "transmit/StreamingRows.h"

#include <QStringList>

namespace transmit {
namespace {

// Above this a port given by hand (without the plug-in) is used.
constexpr std::int64_t kLowestUserPort = 1023;

} // namespace

SdrLink::SdrLink(TransmitNeighbours& station, const TransmitSettings& settings, SdrDxPorts ports,
                 std::unique_ptr<SdrLinkNeighbours> neighbours)
    : station_(station), settings_(settings), ports_(ports), neighbours_(std::move(neighbours)) {}

SdrLink::~SdrLink() = default;

void SdrLink::CreateSdrDxLink() {
    // The link object keeps a reference to this object and reports replies to it, so it must not
    // outlive it. A second call replaces the link together with its socket.
    theSdrDxUDPSocket_ = std::make_unique<SdrDxUDPSocketClass>(station_.engine(), *this);
}

void SdrLink::InitSdrDxInterface() {
    WriteToSyslogWindow(QStringLiteral("InitSdrDxInterface"));
    // The plug-in box's opening switches the option on before the window has made its link.
    if (!theSdrDxUDPSocket_) {
        return;
    }
    SdrDxUDPSocketClass& link = *theSdrDxUDPSocket_;
    // Closed before the branches, so with the option off and no hand-given port above 1023 the
    // link ends up not listening.
    link.close();
    if (settings_.prefsUnoPlugin) {
        link.port = ports_.replies;
        link.connect();
        WriteToSyslogWindow(QStringLiteral("connect ") + QString::number(link.LastErrorCode()));
        // Sent after the bind, so that a reply finds the socket already listening.
        SendSdrDxMessage(QStringLiteral("vrxct:0"));
    } else if (ports_.handReplies > kLowestUserPort) {
        link.port = ports_.handReplies;
        link.connect();
        WriteToSyslogWindow(QStringLiteral("connect ") + QString::number(link.LastErrorCode()));
    }
}

void SdrLink::InitAudioUDPInterface() {
    WriteToSyslogWindow(QStringLiteral("InitAudioUDPInterface"));
    if (settings_.prefsUnoPlugin) {
        station_.engine().CreateUdpAudioListener(ports_.audio, settings_.prefsUseLoopback);
    }
}

void SdrLink::CloseSdrDxLink() {
    if (theSdrDxUDPSocket_) {
        theSdrDxUDPSocket_->close();
    }
}

void SdrLink::SendSdrDxMessage(const QString& text) {
    if (!theSdrDxUDPSocket_) {
        return;
    }
    const bool plugin = settings_.prefsUnoPlugin;
    if (!plugin && ports_.handCommands <= kLowestUserPort) {
        return;
    }
    // The NUL counts in the size that Write passes on: "vrxct:0" is handed over as 8 bytes.
    QByteArray data = text.toLatin1();
    data.append('\0');
    theSdrDxUDPSocket_->Write(data, plugin ? ports_.commands : ports_.handCommands);
}

void SdrLink::SetSstvFreq(const QString& rowText) {
    // Empty parts are kept by the split, so a row with a doubled or trailing space has more than
    // two parts and sends nothing.
    const QStringList parts = rowText.split(u' ');
    if (parts.size() != 2) {
        return;
    }
    const double kHz = TextToNumber(parts[0]);
    const QString& sideband = parts[1];
    // The row's number is scaled by 1000: "14230 USB" gives 14230000, then mode 3. A sideband
    // other than LSB or USB changes the frequency alone.
    SendSdrDxMessage(prefix() + QStringLiteral("ofreq:") + FormatNumber(kHz * 1000.0, u"##############"));
    if (sideband == QLatin1String("LSB")) {
        SendSdrDxMessage(prefix() + QStringLiteral("mode:4"));
    }
    if (sideband == QLatin1String("USB")) {
        SendSdrDxMessage(prefix() + QStringLiteral("mode:3"));
    }
}

void SdrLink::NumberVRX(std::int64_t count) {
    if (!neighbours_) {
        return;
    }
    const StreamingRows rebuilt =
        rebuildStreamingRows(neighbours_->soundInputRows(), neighbours_->soundInputRow(), count);
    // rowChanged goes in as raiseChange, so the menu's handler runs only when the chosen stream is
    // gone, not at each receiver count.
    neighbours_->setSoundInputRows(rebuilt.rows, rebuilt.row, rebuilt.rowChanged);
}

void SdrLink::setAudioStreamRate(std::int64_t rate) {
    if (neighbours_) {
        neighbours_->setAudioStreamRate(rate);
    }
}

QString SdrLink::prefix() const {
    return neighbours_ ? neighbours_->vrxChString() : QString();
}

} // namespace transmit
