/*
 * Tells whether a mode is detected and steps the receive mode menu. Each stepping command works
 * out a target row from the menu's current row and row count, then selects it. The detected
 * variants also pass rowDetected as a test, which takes the row as an index into the engine's mode
 * list and looks up that mode's code in the settings. The menu and that list must therefore have
 * the same order.
 */
#include "receive/panel/ModesToDetectControl.h"

#include "common/ReceiveSettings.h"
#include "receive/ModesToDetect.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"

#include <QComboBox>

namespace receive {

void ModesToDetectControl::SetDontDecodeModes() {
    context_.reception().SetDontDecodeModes();
}

bool ModesToDetectControl::DoWeDetectThisMode(std::int64_t visCode) const {
    // The qualifier is needed: without it the name would find this method and not the free
    // function that takes the list.
    return receive::DoWeDetectThisMode(context_.settings().sstvModesToNotDetect, visCode);
}

bool ModesToDetectControl::rowDetected(int row) const {
    const QList<engine::SstvModeClass>& modes = context_.status().sstvModes;
    // The bounds are tested before modes[row] is read. With three modes, rows -1 and 3 both give
    // false.
    return row >= 0 && row < modes.size() && DoWeDetectThisMode(modes[row].visCode);
}

void ModesToDetectControl::selectRow(int row) {
    ControlValue::setRow(context_.controls.SstvModePopupMenu, row);
}

bool ModesToDetectControl::_EditNextMode_Action() {
    const QComboBox* menu = context_.controls.SstvModePopupMenu;
    // Reading status() needs the status snapshot, which the two "All" commands do not ask for when
    // they work out their row.
    if (context_.status().sstvModes.isEmpty()) {
        return true; // no mode to test
    }
    // Without a matching row the menu stays where it is.
    if (const auto row = nextDetectedModeRow(menu->currentIndex(), menu->count(),
                                             [this](int r) { return rowDetected(r); })) {
        selectRow(*row);
    }
    return true;
}

bool ModesToDetectControl::_EditPreviousMode_Action() {
    const QComboBox* menu = context_.controls.SstvModePopupMenu;
    if (context_.status().sstvModes.isEmpty()) {
        return true;
    }
    if (const auto row = previousDetectedModeRow(menu->currentIndex(), menu->count(),
                                                 [this](int r) { return rowDetected(r); })) {
        selectRow(*row);
    }
    return true;
}

bool ModesToDetectControl::_EditNextModeAll_Action() {
    const QComboBox* menu = context_.controls.SstvModePopupMenu;
    // The range is the menu's own row count, so rows are stepped over without regard to detection.
    if (const auto row = nextModeRow(menu->currentIndex(), menu->count())) {
        selectRow(*row);
    }
    return true;
}

bool ModesToDetectControl::_EditPreviousModeAll_Action() {
    const QComboBox* menu = context_.controls.SstvModePopupMenu;
    if (const auto row = previousModeRow(menu->currentIndex(), menu->count())) {
        selectRow(*row);
    }
    return true;
}

} // namespace receive
