/*
 * Carries the user's receive choices from the window's menus, buttons and boxes to the engine, and
 * stores some of them as settings. BuildSstvModesList fills both mode menus in the order of the
 * status snapshot's mode list, so a menu row is also the mode's position and goes to the engine
 * unchanged. The handlers for changed controls read the control's present state, and the Set
 * methods do the engine calls. Starting and stopping by hand is also announced over UDP.
 */
#include "receive/controls/DecodeControl.h"

#include "app/App.h"
#include "app/core/DiagnosticLog.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "receive/controls/ReceiveContext.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"

namespace receive {

// Needs the window's status snapshot, since status() throws before the window's opening has made
// it. getVisModes runs before the mode list is read, and both menus are emptied first so that a
// second call does not add the rows twice.
void DecodeControl::BuildSstvModesList() {
    WriteToSyslogWindow(QStringLiteral("BuildSstvModesList"));
    engine::SstvStatusClass& status = context_.status();
    status.getVisModes();
    Window1& w = context_.window;
    ControlValue::removeAllRows(w.SstvModePopupMenu);
    ControlValue::removeAllRows(w.SstvModeTransmitPopupMenu);
    for (const engine::SstvModeClass& mode : status.sstvModes) {
        ControlValue::addRow(w.SstvModePopupMenu, mode.name);
        ControlValue::addRow(w.SstvModeTransmitPopupMenu, mode.name);
    }
}

// A combo box without a selection reports row -1, which is dropped here and not sent to the engine
// as a mode.
void DecodeControl::SetSstvMode(std::int64_t row) {
    if (row >= 0) {
        context_.engine().ChangeSstvMode(row);
    }
}

// Without a selected mode, neither the engine nor the UDP message is started.
void DecodeControl::StartDecode() {
    const int row = context_.window.SstvModePopupMenu->currentIndex();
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

// For positions that come from the engine's status: one outside the menu, such as -1 or a position
// while the menu is still empty, leaves the selection as it is.
void DecodeControl::selectEngineMode(std::int64_t modeIndex) {
    QComboBox* menu = context_.window.SstvModePopupMenu;
    if (modeIndex >= 0 && modeIndex < menu->count()) {
        ControlValue::setRow(menu, int(modeIndex));
    }
}

void DecodeControl::modeMenuChanged() {
    const int row = context_.window.SstvModePopupMenu->currentIndex();
    SetSstvMode(row);
    context_.app().prefsLastSstvMode = row;
}

void DecodeControl::startPressed() {
    StartDecode();
}

void DecodeControl::stopPressed() {
    StopDecode();
    // Makes the same request that StatusDisplay makes after a finished picture or a noise abort.
    if (context_.app().prefsAutoSwitchGalleryReceive) {
        context_.neighbours().AutoSwitchGalleryReceive(2);
    }
}

void DecodeControl::autoModeBoxChanged() {
    const bool on = context_.window.AutoModeCheckBox->isChecked();
    context_.app().prefsAutoMode = on;
    SetAutoMode(on);
}

void DecodeControl::autoReceiveBoxChanged() {
    const bool on = context_.window.AutoReceiveCheckBox->isChecked();
    context_.app().prefsAutoReceive = on;
    SetAutoReceive(on);
}

void DecodeControl::pauseBoxChanged() {
    // A ticked box pauses decoding; the state is not stored.
    SetDecodingOnOff(!context_.window.PauseDecodingCheckBox->isChecked());
}

// Works through the window's button instead of calling StartDecode directly. The result is true
// whether or not a decode began.
bool DecodeControl::editStartImageReceive() {
    ControlValue::push(context_.window.StartDecodePushButton);
    return true;
}

bool DecodeControl::editAbortImageReceive() {
    ControlValue::push(context_.window.StopDecodePushButton);
    return true;
}

} // namespace receive
