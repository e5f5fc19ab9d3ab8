// The modes the engine must not detect, as the main window sends them, and the Edit menu's four
// commands that step the receive mode menu: to the next or previous detected mode, or over all.
//
// A stepping command only selects a row of the receive mode menu; the menu's change handler makes
// that mode the engine's.
#pragma once

#include <QList>
#include <QtGlobal>
#include <cstdint>

namespace receive {

class ReceiveContext;

class ModesToDetectControl {
public:
    explicit ModesToDetectControl(ReceiveContext& context) : context_(context) {}

    // ---- Methods of the main window
    void SetDontDecodeModes();
    bool DoWeDetectThisMode(std::int64_t visCode) const;

    // ---- Menu actions; each is handled (true), also when the menu has no mode to select.
    bool _EditNextMode_Action();
    bool _EditPreviousMode_Action();
    bool _EditNextModeAll_Action();
    bool _EditPreviousModeAll_Action();

private:
    // Whether the mode of a menu row is detected; a row beyond the engine's mode list has no code
    // and is passed over.
    bool rowDetected(int row) const;
    void selectRow(int row);

    ReceiveContext& context_;
};

} // namespace receive
