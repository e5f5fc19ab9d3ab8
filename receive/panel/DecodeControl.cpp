/*
 * Carries the user's decode choices to the reception and the reception's mode row back to the
 * menu. The constructor wires the controls once; the handlers then read a widget's current value
 * when its event arrives and pass it on. In the other direction, modeRowChanged moves the menu
 * while its signals are blocked. The two Edit menu actions press the Start and Stop buttons, so
 * they share the buttons' handlers.
 */
#include "receive/panel/DecodeControl.h"

#include "receive/Reception.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace receive {

DecodeControl::DecodeControl(ReceiveContext& context) : context_(context) {
    const ReceiveControls& c = context_.controls;
    wire(c.PauseDecodingCheckBox).action(*this, &DecodeControl::PauseDecodingCheckBox_Action);
    wire(c.AutoReceiveCheckBox).action(*this, &DecodeControl::AutoReceiveCheckBox_Action);
    wire(c.AutoModeCheckBox).action(*this, &DecodeControl::AutoModeCheckBox_Action);
    wire(c.SstvModePopupMenu).change(*this, &DecodeControl::SstvModePopupMenu_Change);
    wire(c.StartDecodePushButton).action(*this, &DecodeControl::StartDecodePushButton_Action);
    wire(c.StopDecodePushButton).action(*this, &DecodeControl::StopDecodePushButton_Action);
    // A row the core selects (the engine's mode of a new picture, another subsystem's port) is shown;
    // the menu's own change handler then finds the core already on that row.
    QComboBox* menu = c.SstvModePopupMenu;
    // The menu is the connection's context object and the only thing the lambda captures, so the
    // connection lasts as long as the menu does.
    QObject::connect(&context_.reception(), &Reception::modeRowChanged, menu, [menu](int row) {
        if (menu->currentIndex() != row) {
            // Holds back the menu's signals until the end of this block, so that a row set by the
            // core is not reported as a new change.
            const QSignalBlocker quiet(menu);
            menu->setCurrentIndex(row);
        }
    });
}

void DecodeControl::BuildSstvModesList() {
    const QStringList& names = context_.reception().BuildSstvModesList();
    const ReceiveControls& w = context_.controls;
    // Emptying the menu first lets the list be built again without doubling its rows. The order of
    // the names matters, because the row number is what selectModeRow receives.
    ControlValue::removeAllRows(w.SstvModePopupMenu);
    for (const QString& name : names) {
        ControlValue::addRow(w.SstvModePopupMenu, name);
    }
}

void DecodeControl::SstvModePopupMenu_Change() {
    // QComboBox gives -1 when no row is selected, and that value is passed on as it is.
    context_.reception().selectModeRow(context_.controls.SstvModePopupMenu->currentIndex());
}

void DecodeControl::StartDecodePushButton_Action() {
    context_.reception().StartDecode();
}

void DecodeControl::StopDecodePushButton_Action() {
    // The order matters: the neighbours are told only after the core's StopDecode has returned.
    context_.reception().StopDecode();
    context_.neighbours().decodingStopped();
}

void DecodeControl::AutoModeCheckBox_Action() {
    context_.reception().setAutoMode(context_.controls.AutoModeCheckBox->isChecked());
}

void DecodeControl::AutoReceiveCheckBox_Action() {
    context_.reception().setAutoReceive(context_.controls.AutoReceiveCheckBox->isChecked());
}

void DecodeControl::PauseDecodingCheckBox_Action() {
    // A ticked box pauses decoding; the state is not stored.
    context_.reception().SetDecodingOnOff(!context_.controls.PauseDecodingCheckBox->isChecked());
}

bool DecodeControl::_EditStartImageReceive_Action() {
    ControlValue::push(context_.controls.StartDecodePushButton);
    return true;
}

bool DecodeControl::_EditAbortImageReceive_Action() {
    // Pressing the button runs the whole Stop handler, including its decodingStopped call.
    ControlValue::push(context_.controls.StopDecodePushButton);
    return true;
}

} // namespace receive
