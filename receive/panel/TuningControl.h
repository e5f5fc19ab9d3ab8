// The "Adjustments" rows: the VIS threshold, the skew (with "x20") and the timing offset (fine, with
// "±Line", and the hidden major row), their row labels, Reset buttons, "Set as default" and the two
// "Auto Adjust" boxes.
//
// The slider setters never call the engine: the position they set runs the slider's change handler,
// which sends the value of that position and stores it.
#pragma once

#include <cstdint>

class QAbstractSlider;
class QAction;
class QMenu;

namespace receive {

class ReceiveContext;

class TuningControl {
public:
    // Connects the rows' controls to the handlers below.
    explicit TuningControl(ReceiveContext& context);

    // ---- Methods of the main window
    void SetThreshold(double value);
    void SetThresholdSlider(double value);
    void SetSkew(double skew);
    void SetSkewSlider(double skew);
    void SetOffset(double milliseconds);
    void SetOffsetSlider(double milliseconds);
    void SetAutoSkew(bool on);
    void SetAutoOffset(bool on);

    // The engine's automatic skew and offset of a finished picture: each is taken into its slider
    // when it is a number the slider can show and lies within the set limits, else 1.0 and 0.
    void applyAutomaticTuning(double autoSkew, double autoOffset);

    // ---- Handlers
    void ThresholdSlider_ValueChanged();
    void SkewSlider_ValueChanged();
    void offsetChanged(); // the fine and the major slider alike
    // A click on a row label steps its slider: up, or down for a contextual click.
    bool Label2_MouseDown(int x, int y);
    bool Label3_MouseDown(int x, int y);
    bool Label4_MouseDown(int x, int y);
    bool Label19_MouseDown(int x, int y);
    bool ThresholdSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool SkewSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool OffsetSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool OffsetMajorSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    void x20SkewBevelButton_Action();
    void HalfOffsetBevelButton_Action();
    void ResetThresholdPushButton_Action();
    void ResetSkewPushButton_Action();
    void ResetOffsetPushButton_Action();
    bool ResetThresholdPushButton_ConstructContextualMenu(QMenu& base, int x, int y);
    bool ResetThresholdPushButton_ContextualMenuAction(QAction& item);
    void AutoSkewCheckBox_Action();
    void AutoOffsetCheckBox_Action();

    // "±Line" presses so far, as 0, 1, 2, 0, ...; kept for the window's life.
    std::int64_t halfOffsetState = 0;

private:
    void connectControls();
    void labelClicked(QAbstractSlider* slider);
    double lineTime() const;
    bool x20Down() const;

    ReceiveContext& context_;
};

} // namespace receive
