/*
 * Ties two check boxes and a frequency menu to the stored options and the SDR link. The open
 * handlers fill the controls from the settings or from the fixed table; the action and change
 * handlers store the new option or call the link. The frequency menu is enabled only while the
 * plugin box is checked, a rule applied both at opening and after each click.
 */
#include "transmit/panel/SdrLinkControl.h"

#include "common/TransmitSettings.h"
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

} // namespace

SdrLinkControl::SdrLinkControl(const TransmitControls& controls, TransmitSettings& settings, SdrLink& link)
    : CheckBoxUnoPlugin_(controls.CheckBoxUnoPlugin), CheckBoxLoopback_(controls.CheckBoxLoopback),
      PopupMenuSstvFreqs_(controls.PopupMenuSstvFreqs), settings_(settings), link_(link) {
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

void SdrLinkControl::CheckBoxUnoPlugin_Open() {
    ControlValue::setChecked(CheckBoxUnoPlugin_, settings_.prefsUnoPlugin);
    PopupMenuSstvFreqs_->setEnabled(CheckBoxUnoPlugin_->isChecked());
}

void SdrLinkControl::CheckBoxUnoPlugin_Action() {
    const bool on = CheckBoxUnoPlugin_->isChecked();
    // Stored before the link is started below, because the link reads the same settings.
    settings_.prefsUnoPlugin = on;
    PopupMenuSstvFreqs_->setEnabled(on);
    if (on) {
        link_.InitSdrDxInterface();
        link_.InitAudioUDPInterface();
    }
}

void SdrLinkControl::PopupMenuSstvFreqs_Open() {
    // Cleared first, so that opening again does not list the rows twice.
    ControlValue::removeAllRows(PopupMenuSstvFreqs_);
    for (const char* row : kFrequencyRows) {
        ControlValue::addRow(PopupMenuSstvFreqs_, QString::fromLatin1(row));
    }
}

void SdrLinkControl::PopupMenuSstvFreqs_Change() {
    // The row's whole text is handed over, for example "14230 USB", so the wording of the table is
    // also what the link has to understand.
    link_.SetSstvFreq(PopupMenuSstvFreqs_->currentText());
}

void SdrLinkControl::CheckBoxLoopback_Open() {
    // Any value above 0 shows as checked, so a stored 2 does too, while the action handler writes
    // only 1 or 0.
    ControlValue::setChecked(CheckBoxLoopback_, settings_.prefsUseLoopback > 0);
}

void SdrLinkControl::CheckBoxLoopback_Action() {
    settings_.prefsUseLoopback = CheckBoxLoopback_->isChecked() ? 1 : 0;
}

} // namespace transmit
