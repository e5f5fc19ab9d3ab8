#include "transmit/panel/SdrLinkControl.h"

#include "app/core/DiagnosticLog.h"
#include "app/core/NumberFormat.h"
#include "app/core/TransmitSettings.h"
#include "engine/SstvEngineApi.h"
#include "transmit/StreamingRows.h"
#include "transmit/panel/TransmitControls.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QComboBox>

namespace transmit {
namespace {

// The SSTV calling frequencies in kHz with their sideband.
constexpr const char* kFrequencyRows[] = {"1890 LSB",  "3730 LSB",  "3845 LSB",  "7033 LSB",
                                          "7040 LSB",  "7171 LSB",  "14230 USB", "14233 USB",
                                          "21340 USB", "27235 USB", "27420 USB", "27700 USB"};

// Above this a port given by hand (without the plug-in) is used.
constexpr std::int64_t kLowestUserPort = 1023;

} // namespace

SdrLinkControl::SdrLinkControl(const TransmitControls& controls, TransmitSettings& settings,
                               TransmitNeighbours& station, SdrDxPorts ports)
    : CheckBoxUnoPlugin_(controls.CheckBoxUnoPlugin), CheckBoxLoopback_(controls.CheckBoxLoopback),
      PopupMenuSstvFreqs_(controls.PopupMenuSstvFreqs), ports_(ports), settings_(settings),
      station_(station) {
    wire(CheckBoxUnoPlugin_)
        .open(*this, &SdrLinkControl::CheckBoxUnoPlugin_Open)
        .action(*this, &SdrLinkControl::CheckBoxUnoPlugin_Action);
    wire(PopupMenuSstvFreqs_)
        .open(*this, &SdrLinkControl::PopupMenuSstvFreqs_Open)
        .change(*this, &SdrLinkControl::PopupMenuSstvFreqs_Change);
    wire(CheckBoxLoopback_)
        .open(*this, &SdrLinkControl::CheckBoxLoopback_Open)
        .action(*this, &SdrLinkControl::CheckBoxLoopback_Action);
}

SdrLinkControl::~SdrLinkControl() = default;

void SdrLinkControl::CheckBoxUnoPlugin_Open() {
    ControlValue::setChecked(CheckBoxUnoPlugin_, settings_.prefsUnoPlugin);
    PopupMenuSstvFreqs_->setEnabled(CheckBoxUnoPlugin_->isChecked());
}

void SdrLinkControl::CheckBoxUnoPlugin_Action() {
    const bool on = CheckBoxUnoPlugin_->isChecked();
    settings_.prefsUnoPlugin = on;
    PopupMenuSstvFreqs_->setEnabled(on);
    if (on) {
        InitSdrDxInterface();
        InitAudioUDPInterface();
    }
}

void SdrLinkControl::PopupMenuSstvFreqs_Open() {
    ControlValue::removeAllRows(PopupMenuSstvFreqs_);
    for (const char* row : kFrequencyRows) {
        ControlValue::addRow(PopupMenuSstvFreqs_, QString::fromLatin1(row));
    }
}

void SdrLinkControl::PopupMenuSstvFreqs_Change() {
    SetSstvFreq(PopupMenuSstvFreqs_->currentText());
}

void SdrLinkControl::CheckBoxLoopback_Open() {
    ControlValue::setChecked(CheckBoxLoopback_, settings_.prefsUseLoopback > 0);
}

void SdrLinkControl::CheckBoxLoopback_Action() {
    settings_.prefsUseLoopback = CheckBoxLoopback_->isChecked() ? 1 : 0;
}

void SdrLinkControl::CreateSdrDxLink() {
    theSdrDxUDPSocket_ = std::make_unique<SdrDxUDPSocketClass>(station_.engine(), *this);
}

void SdrLinkControl::InitSdrDxInterface() {
    WriteToSyslogWindow(QStringLiteral("InitSdrDxInterface"));
    // The plug-in box's opening switches the option on before the window has made its link.
    if (!theSdrDxUDPSocket_) {
        return;
    }
    SdrDxUDPSocketClass& link = *theSdrDxUDPSocket_;
    link.close();
    if (settings_.prefsUnoPlugin) {
        link.port = ports_.replies;
        link.connect();
        WriteToSyslogWindow(QStringLiteral("connect ") + QString::number(link.LastErrorCode()));
        SendSdrDxMessage(QStringLiteral("vrxct:0"));
    } else if (ports_.handReplies > kLowestUserPort) {
        link.port = ports_.handReplies;
        link.connect();
        WriteToSyslogWindow(QStringLiteral("connect ") + QString::number(link.LastErrorCode()));
    }
}

void SdrLinkControl::InitAudioUDPInterface() {
    WriteToSyslogWindow(QStringLiteral("InitAudioUDPInterface"));
    if (settings_.prefsUnoPlugin) {
        station_.engine().CreateUdpAudioListener(ports_.audio, settings_.prefsUseLoopback);
    }
}

void SdrLinkControl::CloseSdrDxLink() {
    if (theSdrDxUDPSocket_) {
        theSdrDxUDPSocket_->close();
    }
}

void SdrLinkControl::SendSdrDxMessage(const QString& text) {
    if (!theSdrDxUDPSocket_) {
        return;
    }
    const bool plugin = settings_.prefsUnoPlugin;
    if (!plugin && ports_.handCommands <= kLowestUserPort) {
        return;
    }
    QByteArray data = text.toLatin1();
    data.append('\0');
    theSdrDxUDPSocket_->Write(data, plugin ? ports_.commands : ports_.handCommands);
}

void SdrLinkControl::SetSstvFreq(const QString& rowText) {
    const QStringList parts = rowText.split(u' ');
    if (parts.size() != 2) {
        return;
    }
    const double kHz = TextToNumber(parts[0]);
    const QString& sideband = parts[1];
    SendSdrDxMessage(prefix() + QStringLiteral("ofreq:") + FormatNumber(kHz * 1000.0, u"##############"));
    if (sideband == QLatin1String("LSB")) {
        SendSdrDxMessage(prefix() + QStringLiteral("mode:4"));
    }
    if (sideband == QLatin1String("USB")) {
        SendSdrDxMessage(prefix() + QStringLiteral("mode:3"));
    }
}

void SdrLinkControl::NumberVRX(std::int64_t count) {
    if (!neighbours_) {
        return;
    }
    const StreamingRows rebuilt =
        rebuildStreamingRows(neighbours_->soundInputRows(), neighbours_->soundInputRow(), count);
    neighbours_->setSoundInputRows(rebuilt.rows, rebuilt.row, rebuilt.rowChanged);
}

void SdrLinkControl::setAudioStreamRate(std::int64_t rate) {
    if (neighbours_) {
        neighbours_->setAudioStreamRate(rate);
    }
}

QString SdrLinkControl::prefix() const {
    return neighbours_ ? neighbours_->vrxChString() : QString();
}

} // namespace transmit
