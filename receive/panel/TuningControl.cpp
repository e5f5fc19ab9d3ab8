/*
 * Turns input on the receive adjustment controls into engine settings, label texts and stored
 * preferences. Most paths, such as a label click, a Reset or an automatic value, end as a slider
 * position; the slider's change handler then converts that position, writes the label and passes
 * the value to the reception. The skew conversion depends on the x20 button and the major offset
 * on the current line time, so both are read anew at each use. The two automatic boxes bypass the
 * sliders and write the engine and the settings directly.
 */
#include "receive/panel/TuningControl.h"

#include "common/ReceiveSettings.h"
#include "receive/AutoTuning.h"
#include "receive/TuningScale.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/SliderWheel.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <cmath>

namespace receive {
namespace {

// The one item of the threshold Reset button's contextual menu.
constexpr int kSetAsDefaultItem = 3;

// A contextual click is the secondary button, or on the Mac a Control-click (Qt's Meta there).
bool isContextualClick() {
    // The mouse-down handlers receive only coordinates, so the button is read from Qt's current
    // state; this has to run while the press is still being handled.
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons & Qt::RightButton) {
        return true;
    }
#ifdef Q_OS_MACOS
    return (buttons & Qt::LeftButton) && (QGuiApplication::keyboardModifiers() & Qt::MetaModifier);
#else
    return false;
#endif
}

} // namespace

// The context is kept by reference and must outlive this object. Its controls must already exist,
// since they are wired here.
TuningControl::TuningControl(ReceiveContext& context) : context_(context) {
    connectControls();
}

// Both offset sliders share one handler, because the engine takes a single offset that is the sum
// of the two.
void TuningControl::connectControls() {
    const ReceiveControls& c = context_.controls;
    wire(c.ThresholdSlider)
        .valueChanged(*this, &TuningControl::ThresholdSlider_ValueChanged)
        .mouseWheel(*this, &TuningControl::ThresholdSlider_MouseWheel);
    wire(c.Label2).mouseDown(*this, &TuningControl::Label2_MouseDown);
    wire(c.Label3).mouseDown(*this, &TuningControl::Label3_MouseDown);
    wire(c.SkewSlider)
        .valueChanged(*this, &TuningControl::SkewSlider_ValueChanged)
        .mouseWheel(*this, &TuningControl::SkewSlider_MouseWheel);
    wire(c.Label4).mouseDown(*this, &TuningControl::Label4_MouseDown);
    wire(c.OffsetSlider)
        .valueChanged(*this, &TuningControl::offsetChanged)
        .mouseWheel(*this, &TuningControl::OffsetSlider_MouseWheel);
    wire(c.x20SkewBevelButton).action(*this, &TuningControl::x20SkewBevelButton_Action);
    wire(c.ResetThresholdPushButton)
        .action(*this, &TuningControl::ResetThresholdPushButton_Action)
        .constructContextualMenu(*this, &TuningControl::ResetThresholdPushButton_ConstructContextualMenu)
        .contextualMenuAction(*this, &TuningControl::ResetThresholdPushButton_ContextualMenuAction);
    wire(c.ResetSkewPushButton).action(*this, &TuningControl::ResetSkewPushButton_Action);
    wire(c.ResetOffsetPushButton).action(*this, &TuningControl::ResetOffsetPushButton_Action);
    wire(c.AutoOffsetCheckBox).action(*this, &TuningControl::AutoOffsetCheckBox_Action);
    wire(c.HalfOffsetBevelButton).action(*this, &TuningControl::HalfOffsetBevelButton_Action);
    wire(c.AutoSkewCheckBox).action(*this, &TuningControl::AutoSkewCheckBox_Action);
    wire(c.Label19).mouseDown(*this, &TuningControl::Label19_MouseDown);
    wire(c.OffsetMajorSlider)
        .valueChanged(*this, &TuningControl::offsetChanged)
        .mouseWheel(*this, &TuningControl::OffsetMajorSlider_MouseWheel);
}

// Without a status object the line time is 0, so the major slider adds nothing to the offset,
// whatever its position.
double TuningControl::lineTime() const {
    return context_.state.sstvStatus ? currentLineTime(*context_.state.sstvStatus) : 0.0;
}

bool TuningControl::x20Down() const {
    return context_.controls.x20SkewBevelButton->isChecked();
}

// Goes straight to the reception and leaves the slider where it is; to move both together, use
// SetThresholdSlider.
void TuningControl::SetThreshold(double value) {
    context_.reception().SetThreshold(value);
}

void TuningControl::SetThresholdSlider(double value) {
    ControlValue::setValue(context_.controls.ThresholdSlider, thresholdSliderPosition(value));
}

void TuningControl::SetSkew(double skew) {
    context_.reception().SetSkew(skew);
}

void TuningControl::SetSkewSlider(double skew) {
    const ReceiveControls& w = context_.controls;
    // Written before the slider is set: the change handler then writes the label again from the
    // whole position, so the label ends on the skew actually sent.
    if (std::isfinite(skew)) {
        w.SkewLabel->setText(skewText(skew));
    }
    // A skew that is no number has no position: the slider re-applies its own.
    const std::optional<int> position = skewSliderPosition(skew, x20Down());
    ControlValue::setValue(w.SkewSlider, position.value_or(w.SkewSlider->value()));
}

void TuningControl::SetOffset(double milliseconds) {
    context_.reception().SetOffset(milliseconds);
}

// Sets the fine part only. The change handler adds the major slider's part before anything reaches
// the engine, so the offset sent can differ from the argument.
void TuningControl::SetOffsetSlider(double milliseconds) {
    const ReceiveControls& w = context_.controls;
    if (std::isfinite(milliseconds)) {
        w.OffsetLabel->setText(offsetSetterText(milliseconds));
    }
    // As with the skew, a value without a position leaves the slider where it is and applies its
    // present position again.
    const std::optional<int> position = offsetSliderPosition(milliseconds);
    ControlValue::setValue(w.OffsetSlider, position.value_or(w.OffsetSlider->value()));
}

void TuningControl::SetAutoSkew(bool on) {
    context_.reception().SetAutoSkew(on);
}

void TuningControl::SetAutoOffset(bool on) {
    context_.reception().SetAutoOffset(on);
}

// The skew's range depends on the x20 button, so the same automatic skew may be taken in one state
// and replaced by 1.0 in the other. Skew and offset are judged separately: one can be refused
// while the other is taken.
void TuningControl::applyAutomaticTuning(double autoSkew, double autoOffset) {
    const ReceiveSettings& app = context_.settings();
    const bool x20 = x20Down();
    const bool skewTaken = acceptAutomaticValue(autoSkew, app.prefsMinimumAutoSkew, app.prefsMaximumAutoSkew,
                                                lowestSkew(x20), highestSkew(x20));
    SetSkewSlider(skewTaken ? autoSkew : 1.0);
    const bool offsetTaken =
        acceptAutomaticValue(autoOffset, app.prefsMinimumAutoOffset, app.prefsMaximumAutoOffset,
                             kLowestFineOffset, kHighestFineOffset);
    SetOffsetSlider(offsetTaken ? autoOffset : 0.0);
}

void TuningControl::ThresholdSlider_ValueChanged() {
    SetThreshold(context_.controls.ThresholdSlider->value());
}

// Also runs when the factor changes under an unmoved slider, so it must read the x20 button each
// time and not remember a factor.
void TuningControl::SkewSlider_ValueChanged() {
    const ReceiveControls& w = context_.controls;
    const double skew = skewAtPosition(w.SkewSlider->value(), x20Down());
    SetSkew(skew);
    w.SkewLabel->setText(skewText(skew));
}

// The major position counts whole lines: with a line time of 400 ms, position 2 gives 800 ms, and
// a fine offset of 5 ms makes 805 ms sent. Each label shows its own part, not the sum.
void TuningControl::offsetChanged() {
    const ReceiveControls& w = context_.controls;
    const double major = w.OffsetMajorSlider->value() * lineTime();
    w.OffsetMajorLabel->setText(majorOffsetText(major));
    const double fine = fineOffsetAtPosition(w.OffsetSlider->value());
    w.OffsetLabel->setText(fineOffsetText(fine));
    SetOffset(fine + major);
}

// With a step of 10, a slider at 100 goes to 110, or to 90 for a contextual click.
void TuningControl::labelClicked(QAbstractSlider* slider) {
    const int step = labelClickStep(QGuiApplication::keyboardModifiers());
    ControlValue::setValue(slider, slider->value() + (isContextualClick() ? -step : step));
}

bool TuningControl::Label2_MouseDown(int, int) {
    labelClicked(context_.controls.ThresholdSlider);
    return false;
}
bool TuningControl::Label3_MouseDown(int, int) {
    labelClicked(context_.controls.SkewSlider);
    return false;
}
bool TuningControl::Label4_MouseDown(int, int) {
    labelClicked(context_.controls.OffsetSlider);
    return false;
}
bool TuningControl::Label19_MouseDown(int, int) {
    labelClicked(context_.controls.OffsetMajorSlider);
    return false;
}

bool TuningControl::ThresholdSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.ThresholdSlider, deltaY);
}
bool TuningControl::SkewSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.SkewSlider, deltaY);
}
bool TuningControl::OffsetSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.OffsetSlider, deltaY);
}
bool TuningControl::OffsetMajorSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.OffsetMajorSlider, deltaY);
}

void TuningControl::x20SkewBevelButton_Action() {
    // The button has already flipped; the unchanged position now means the skew under the new factor.
    QAbstractSlider* slider = context_.controls.SkewSlider;
    // A Qt slider emits no change signal for an equal value, so this relies on
    // ControlValue::setValue to run the handler; calling the slider's own setValue would leave the
    // old skew in force.
    ControlValue::setValue(slider, slider->value());
}

// The next fine offset depends on the press count, the present fine offset and the line time.
// Dragging or resetting the slider does not restart the count.
void TuningControl::HalfOffsetBevelButton_Action() {
    const HalfOffsetStep step = halfOffsetStep(
        halfOffsetState, fineOffsetAtPosition(context_.controls.OffsetSlider->value()), lineTime());
    halfOffsetState = step.nextState;
    SetOffsetSlider(step.fineOffset);
}

void TuningControl::ResetThresholdPushButton_Action() {
    SetThresholdSlider(double(context_.settings().prefsDefaultUserThreshold));
}

// Sets a position, not a skew, so no conversion takes place and the x20 button plays no part.
void TuningControl::ResetSkewPushButton_Action() {
    ControlValue::setValue(context_.controls.SkewSlider, kSkewCentre);
}

// The major slider keeps its position, so its lines still count in the offset sent.
void TuningControl::ResetOffsetPushButton_Action() {
    ControlValue::setValue(context_.controls.OffsetSlider, kOffsetCentre);
}

bool TuningControl::ResetThresholdPushButton_ConstructContextualMenu(QMenu& base, int, int) {
    base.addAction(QStringLiteral("Set as default"))->setData(kSetAsDefaultItem);
    return true;
}

// The item is known by its number, not its text, so the wording can change freely. The slider's
// present position becomes the default: stored at 1200, it is what the next Reset asks for.
bool TuningControl::ResetThresholdPushButton_ContextualMenuAction(QAction& item) {
    if (item.data().toInt() == kSetAsDefaultItem) {
        context_.settings().prefsDefaultUserThreshold = context_.controls.ThresholdSlider->value();
    }
    return false;
}

// Turning this off only disables the offset box: its tick, its setting and the engine's automatic
// offset stay as they were, and count again when this is turned back on.
void TuningControl::AutoSkewCheckBox_Action() {
    const ReceiveControls& w = context_.controls;
    const bool on = w.AutoSkewCheckBox->isChecked();
    SetAutoSkew(on);
    context_.settings().prefsAutoSkew = on;
    // The offset follows the skew's tracking: its box only counts while automatic skew is on.
    w.AutoOffsetCheckBox->setEnabled(on);
}

void TuningControl::AutoOffsetCheckBox_Action() {
    const bool on = context_.controls.AutoOffsetCheckBox->isChecked();
    SetAutoOffset(on);
    context_.settings().prefsAutoOffset = on;
}

} // namespace receive
