#include "transmit/panel/SerialPttControl.h"

#include "common/TransmitSettings.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"
#include "widgets/WarningBox.h"

#include <QComboBox>
#include <QToolButton>
#include <array>

namespace transmit {

namespace {

constexpr char kNoPttControl[] = "No PTT Control";
constexpr char kFailureToOpen[] = "Failure to open serial port ";

// The speed menu's rows, in bits per second.
constexpr std::array<std::int32_t, 14> kBaudRates{300,  600,  1200,  1800,  2400,  3600,  4800,
                                                  7200, 9600, 14400, 19200, 28800, 38400, 57600};
constexpr std::int32_t kDefaultBaudRate = 9600;

} // namespace

SerialPttControl::SerialPttControl(const TransmitControls& controls, TransmitSettings& settings,
                                   StationTransmitLink& link, CivControl& civ)
    : controls_(controls), settings_(settings), link_(link), civ_(civ), line_(link.pttLine()) {
    wire(controls_.serialPopup).change(*this, &SerialPttControl::serialPopup_Change);
    wire(controls_.DtrRtsPopupMenu).change(*this, &SerialPttControl::DtrRtsPopupMenu_Change);
    wire(controls_.BevelButtonPTT).action(*this, &SerialPttControl::BevelButtonPTT_Action);
    wire(controls_.PopupMenuSerialBaud).change(*this, &SerialPttControl::PopupMenuSerialBaud_Change);
}

void SerialPttControl::BuildSerialList() {
    QComboBox* menu = controls_.serialPopup;
    okToChangeSerialPort_ = false;
    const QString stored = settings_.prefsSerialPort;
    ControlValue::removeAllRows(menu);
    for (const SerialPortEntry& entry : line_.listPorts()) {
        ControlValue::addRow(menu, entry.name);
    }
    ControlValue::addRow(menu, QString::fromLatin1(kNoPttControl));
    ControlValue::setRow(menu, menu->count() - 1);
    settings_.prefsSerialPort = stored;
    okToChangeSerialPort_ = true;
    // Every equal row in turn, each opening its port: the last one stays open.
    for (int row = 0; row < menu->count(); ++row) {
        if (menu->itemText(row) == settings_.prefsSerialPort) {
            ControlValue::setRow(menu, row);
        }
    }
}

void SerialPttControl::serialPopup_Change() {
    if (!okToChangeSerialPort_) {
        return;
    }
    QComboBox* menu = controls_.serialPopup;
    const QString text = menu->currentText();
    settings_.prefsSerialPort = text;
    const int row = menu->currentIndex();
    const int lastRow = menu->count() - 1;
    // The last row is "No PTT Control"; a row beyond the ports listed now is a port that has gone.
    const int portIndex = row < lastRow ? row : -1;
    const PttLine::Opened opened = line_.open(portIndex, selectedBaudRate());
    // The radio control talks through the same port: the new one, or none once the old is released.
    civ_.serialPortOpened(line_.port());
    if (opened == PttLine::Opened::Failed) {
        openWarningBox(menu->window(), QString::fromLatin1(kFailureToOpen) + text, QString(),
                       QMessageBox::NoIcon);
    }
}

void SerialPttControl::DtrRtsPopupMenu_Change() {
    // The lines stay as they are; the next SetPtt uses the new choice.
    settings_.prefsDtrRts = controls_.DtrRtsPopupMenu->currentIndex();
}

void SerialPttControl::BevelButtonPTT_Action() {
    link_.SetPtt(controls_.BevelButtonPTT->isChecked());
}

void SerialPttControl::PopupMenuSerialBaud_Change() {
    line_.setBaudRate(selectedBaudRate());
    civ_.baudApplied();
}

void SerialPttControl::close() {
    line_.release();
}

std::int32_t SerialPttControl::selectedBaudRate() const {
    const int row = controls_.PopupMenuSerialBaud->currentIndex();
    return row >= 0 && row < int(kBaudRates.size()) ? kBaudRates[std::size_t(row)] : kDefaultBaudRate;
}

} // namespace transmit
