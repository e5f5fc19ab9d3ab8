// Handlers of the window frame's own settings on the Setup page: the wheel direction, the tooltip switch and
// the debug label.
//
// Each method is the handler of one control event, named after the control and the event. The two
// check boxes write their settings at once; both settings are read where they act (the next
// tooltip, the next wheel step).
#pragma once

#include "WindowHandlers.h"

#include <QString>

class FrameHandlers : public WindowHandlers {
public:
    using WindowHandlers::WindowHandlers;

    // InvertScrollWheelPolarityCheckBox
    void InvertScrollWheelPolarityCheckBox_Action();

    // HideTooltipsCheckBox
    void HideTooltipsCheckBox_Open();
    void HideTooltipsCheckBox_Action();

    // LabelDebugInfo
    void LabelDebugInfo_Open();
};
