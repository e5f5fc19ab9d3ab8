#include "receive/panel/DecodeControl.h"

#include "app/core/DiagnosticLog.h"
#include "app/core/ReceiveSettings.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace receive {

DecodeControl::DecodeControl(ReceiveContext& context) : context_(context) {
    const ReceiveControls& c = context_.controls;
    wire(c.PauseDecodingCheckBox).action(*this, &DecodeControl::PauseDecodingCheckBox_Action);
    wire(c.AutoReceiveCheckBox).action(*this, &DecodeControl::AutoReceiveCheckBox_Action);
    wire(c.AutoModeCheckBox).action(*this, &DecodeControl::AutoModeCheckBox_Action);
    wire(c.SstvModePopupMenu).change(*this, &DecodeControl::SstvModePopupMenu_Change);
    wire(c.StartDecodePushButton).action(*this, &DecodeControl::StartDecodePushButton_Action);
    wire(c.StopDecodePushButton).action(*this, &DecodeControl::StopDecodePushButton_Action);
}

void DecodeControl::BuildSstvModesList() {
    WriteToSyslogWindow(QStringLiteral("BuildSstvModesList"));
    engine::SstvStatusClass& status = context_.status();
    status.getVisModes();
    const ReceiveControls& w = context_.controls;
    ControlValue::removeAllRows(w.SstvModePopupMenu);
    for (const QString& name : status.modeNames()) {
        ControlValue::addRow(w.SstvModePopupMenu, name);
    }
}

void DecodeControl::SetSstvMode(std::int64_t row) {
    if (row >= 0) {
        context_.engine().ChangeSstvMode(row);
    }
}

void DecodeControl::StartDecode() {
    const int row = context_.controls.SstvModePopupMenu->currentIndex();
    if (row < 0) {
        return;
    }
    context_.engine().StartSstvDecode(row);
    context_.neighbours().SendUdpStatusMessage(QStringLiteral("MANUALRXSTART"));
}

void DecodeControl::StopDecode() {
    context_.engine().StopSstvDecode();
    context_.neighbours().SendUdpStatusMessage(QStringLiteral("MANUALRXSTOP"));
}

void DecodeControl::SetSstvState(std::int64_t state) {
    context_.engine().SetSstvDecodeState(state);
}

void DecodeControl::SetAutoMode(bool on) {
    context_.engine().SstvAutoMode(on ? 1 : 0);
}

void DecodeControl::SetAutoReceive(bool on) {
    context_.engine().SstvAutoReceive(on ? 1 : 0);
}

void DecodeControl::SetDecodingOnOff(bool on) {
    context_.engine().SstvDecodingMode(on ? 1 : 0);
}

void DecodeControl::selectEngineMode(std::int64_t modeIndex) {
    QComboBox* menu = context_.controls.SstvModePopupMenu;
    if (modeIndex >= 0 && modeIndex < menu->count()) {
        ControlValue::setRow(menu, int(modeIndex));
    }
}

std::int64_t DecodeControl::modeRow() const {
    return context_.controls.SstvModePopupMenu->currentIndex();
}

QString DecodeControl::modeName() const {
    return context_.controls.SstvModePopupMenu->currentText();
}

void DecodeControl::selectModeRow(std::int64_t row) {
    ControlValue::setRow(context_.controls.SstvModePopupMenu, int(row));
}

void DecodeControl::SstvModePopupMenu_Change() {
    const int row = context_.controls.SstvModePopupMenu->currentIndex();
    SetSstvMode(row);
    context_.settings().prefsLastSstvMode = row;
}

void DecodeControl::StartDecodePushButton_Action() {
    StartDecode();
}

void DecodeControl::StopDecodePushButton_Action() {
    StopDecode();
    context_.neighbours().decodingStopped();
}

void DecodeControl::AutoModeCheckBox_Action() {
    const bool on = context_.controls.AutoModeCheckBox->isChecked();
    context_.settings().prefsAutoMode = on;
    SetAutoMode(on);
}

void DecodeControl::AutoReceiveCheckBox_Action() {
    const bool on = context_.controls.AutoReceiveCheckBox->isChecked();
    context_.settings().prefsAutoReceive = on;
    SetAutoReceive(on);
}

void DecodeControl::PauseDecodingCheckBox_Action() {
    // A ticked box pauses decoding; the state is not stored.
    SetDecodingOnOff(!context_.controls.PauseDecodingCheckBox->isChecked());
}

bool DecodeControl::_EditStartImageReceive_Action() {
    ControlValue::push(context_.controls.StartDecodePushButton);
    return true;
}

bool DecodeControl::_EditAbortImageReceive_Action() {
    ControlValue::push(context_.controls.StopDecodePushButton);
    return true;
}

} // namespace receive
