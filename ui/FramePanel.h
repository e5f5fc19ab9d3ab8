// The window frame's own settings on the Setup page: the wheel direction, the tooltip switch and the
// debug label. The two check boxes write their settings at once; both settings are read where they
// act (the next tooltip, the next wheel step).
#pragma once

#include "ui/FrameControls.h"

#include <QString>

struct StationSettings;

class FramePanel {
public:
    // settings: the station-wide part, which the frame owns.
    FramePanel(const FrameControls& controls, StationSettings& settings);
    FramePanel(const FramePanel&) = delete;
    FramePanel& operator=(const FramePanel&) = delete;

    const FrameControls& controls() const { return controls_; }

    // The opening's step for the frame's stored setting: the wheel direction.
    void openStoredSettings(const StationSettings& settings);

    // InvertScrollWheelPolarityCheckBox
    void InvertScrollWheelPolarityCheckBox_Action();

    // HideTooltipsCheckBox
    void HideTooltipsCheckBox_Open();
    void HideTooltipsCheckBox_Action();

    // LabelDebugInfo
    void LabelDebugInfo_Open();

private:
    void connectControls();

    FrameControls controls_;
    StationSettings& settings_;
};
