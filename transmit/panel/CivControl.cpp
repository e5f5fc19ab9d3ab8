/*
 * Links the CI-V controls to a radio object: handlers read what the controls hold at that moment
 * and pass it to civRadio, and log rows come back through addRow. The constructor only wires
 * events, so attachRadio has to run before any of them can reach a radio. A port handed over
 * before that is not remembered; serialPortOpened has to be called again once the radio exists.
 */
#include "transmit/panel/CivControl.h"

#include "common/NumberFormat.h"
#include "transmit/panel/TransmitControls.h"
#include "widgets/EventWiring.h"

namespace transmit {
namespace {
// The filter menu's row that sends no filter byte.
constexpr int kNoFilterRow = 0;
} // namespace

CivControl::CivControl(const TransmitControls& controls) : controls_(controls) {
    const TransmitControls& c = controls_;
    wire(c.CheckBoxEnableCiV).action(*this, &CivControl::CheckBoxEnableCiV_Action);
    wire(c.TextFieldRadioIDHex).textChange(*this, &CivControl::TextFieldRadioIDHex_TextChange);
    wire(c.TextFieldOurIDHex).textChange(*this, &CivControl::TextFieldOurIDHex_TextChange);
    wire(c.TextFieldFreq).keyDown(*this, &CivControl::TextFieldFreq_KeyDown);
    wire(c.PushButtonSetFreq).action(*this, &CivControl::PushButtonSetFreq_Action);
    wire(c.PopupMenuRadioMode).change(*this, &CivControl::PopupMenuRadioMode_Change);
    wire(c.PopupMenuFilter).change(*this, &CivControl::PopupMenuFilter_Change);
    wire(c.PushButtonClearCiv).action(*this, &CivControl::PushButtonClearCiv_Action);
}

CivControl::~CivControl() = default;

CivClass& CivControl::attachRadio() {
    // A second call replaces the first radio, so references returned earlier become invalid and
    // its port and addresses are not carried over.
    civRadio = std::make_unique<CivClass>(*this);
    return *civRadio;
}

void CivControl::CheckBoxEnableCiV_Action() {
    if (civRadio) {
        civRadio->enabled = controls_.CheckBoxEnableCiV->isChecked();
    }
}

void CivControl::TextFieldRadioIDHex_TextChange() {
    SetIDs();
}

void CivControl::TextFieldOurIDHex_TextChange() {
    SetIDs();
}

bool CivControl::TextFieldFreq_KeyDown(const QString& key) {
    if (key == QStringLiteral("\r") || key == QStringLiteral("\n")) {
        SetFreq();
    }
    return false;
}

void CivControl::PushButtonSetFreq_Action() {
    SetFreq();
}

void CivControl::PopupMenuRadioMode_Change() {
    SetMode();
}

void CivControl::PopupMenuFilter_Change() {
    SetMode();
}

void CivControl::PushButtonClearCiv_Action() {
    controls_.ListboxCiv->clear();
}

void CivControl::CheckSerial() {
    if (civRadio) {
        civRadio->CheckSerial();
    }
}

void CivControl::serialPortOpened(std::weak_ptr<SerialPort> port) {
    if (civRadio) {
        // The port is set before the addresses are handed over. The reference is weak, so holding
        // it here does not keep the port alive.
        civRadio->serial1 = std::move(port);
        SetIDs();
    }
}

void CivControl::baudApplied() {
    SetIDs();
}

void CivControl::addRow(const QString& row) {
    controls_.ListboxCiv->addItem(row);
}

void CivControl::SetIDs() {
    if (civRadio) {
        // Both addresses go together whichever field changed, ours first and the radio's second.
        civRadio->SetIDs(controls_.TextFieldOurIDHex->text(), controls_.TextFieldRadioIDHex->text());
    }
}

void CivControl::SetFreq() {
    if (!civRadio) {
        return;
    }
    // No byte-count row counts as 4: only 5 adds the fifth byte.
    const std::int64_t bytes = TextToInteger(controls_.PopupFreqBytes->currentText());
    civRadio->SetFreq(TextToNumber(controls_.TextFieldFreq->text()), bytes);
}

void CivControl::SetMode() {
    if (!civRadio) {
        return;
    }
    const int filterRow = controls_.PopupMenuFilter->currentIndex();
    // Row 0 and an empty selection (-1) both give -1, meaning no filter; row 2 gives 2.
    const std::int64_t filter = filterRow <= kNoFilterRow ? -1 : filterRow;
    // Either menu's change sends mode and filter together, so neither is sent without the other's
    // current choice.
    civRadio->SetMode(controls_.PopupMenuRadioMode->currentIndex(), filter);
}

} // namespace transmit
