#include "receive/panel/StatusDisplay.h"

#include "receive/Reception.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/TuningControl.h"
#include "widgets/ControlValue.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace receive {

void StatusDisplay::UpdateStatus() {
    context_.reception().UpdateStatus(*this);
}

void StatusDisplay::showDecodeState(const QString& text) {
    context_.controls.SstvStatusLabel->setText(text);
}

void StatusDisplay::showLastOffset(const QString& text) {
    context_.controls.SstvLastOffsetFrequency->setText(text);
}

void StatusDisplay::showThreshold(const QString& text) {
    context_.controls.ThresholdLabel->setText(text);
}

void StatusDisplay::showNote(const QString& text) {
    context_.controls.IgnoredVisLabel->setText(text);
}

void StatusDisplay::showTitle(const QString& title) {
    context_.window.setWindowTitle(title);
}

void StatusDisplay::resetOffsetForNewPicture() {
    const ReceiveControls& w = context_.controls;
    ControlValue::setValue(w.OffsetMajorSlider, 0);
    ControlValue::push(w.ResetOffsetPushButton);
}

void StatusDisplay::resetSkewForNewPicture() {
    const ReceiveControls& w = context_.controls;
    if (w.CheckBoxResetSkewNewImage->isChecked()) {
        ControlValue::setDown(w.x20SkewBevelButton, false);
        ControlValue::push(w.ResetSkewPushButton);
    }
}

void StatusDisplay::applyAutomaticTuning(double autoSkew, double autoOffset) {
    tuning_.applyAutomaticTuning(autoSkew, autoOffset);
}

} // namespace receive
