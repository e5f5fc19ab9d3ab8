/*
 * Carries the tone, CW and call sign controls into the shared settings and into cw_, which does
 * the keying. Most edits are stored in the settings as they happen, and the picture transmission
 * reads its call sign and delay from there. The tone and CW buttons get back an optional problem
 * text, and when there is one it is shown in a warning box.
 */
#include "transmit/panel/CwToneControl.h"

#include "common/NumberFormat.h"
#include "common/TransmitSettings.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"
#include "widgets/WarningBox.h"

#include <QSignalBlocker>

namespace transmit {

CwToneControl::CwToneControl(const TransmitControls& controls, TransmitSettings& settings,
                             TransmitNeighbours& neighbours, TransmitLink& link)
    : controls_(controls), settings_(settings), cw_(neighbours, settings, link) {
    const TransmitControls& c = controls_;
    wire(c.BevelButton1750).action(*this, &CwToneControl::BevelButton1750_Action);
    wire(c.SendCwPushButton).action(*this, &CwToneControl::SendCwPushButton_Action);
    wire(c.CwIdPushButton).action(*this, &CwToneControl::CwIdPushButton_Action);
    wire(c.CallsignTextField).textChange(*this, &CwToneControl::CallsignTextField_TextChange);
    wire(c.CheckBoxSendCallAfterImage).action(*this, &CwToneControl::CheckBoxSendCallAfterImage_Action);
    wire(c.TextFieldWPM).textChange(*this, &CwToneControl::TextFieldWPM_TextChange);
    wire(c.SliderCallDelay).valueChanged(*this, &CwToneControl::SliderCallDelay_ValueChanged);
    wire(c.TextFieldTxPPM).textChange(*this, &CwToneControl::TextFieldTxPPM_TextChange);
    wire(c.TextFieldToneFreq)
        .textChange(*this, &CwToneControl::TextFieldToneFreq_TextChange)
        .open(*this, &CwToneControl::TextFieldToneFreq_Open);
}

void CwToneControl::BevelButton1750_Action() {
    // One handler serves both directions: keyTone gets true when the button has gone down and
    // false when it has come up.
    if (const std::optional<QString> problem = cw_.keyTone(controls_.BevelButton1750->isChecked())) {
        // Up again without a second Action: nothing was keyed that needs releasing.
        const QSignalBlocker quiet(controls_.BevelButton1750);
        controls_.BevelButton1750->setChecked(false);
        // The signal blocker lasts to the end of this block, so the button stays quiet during this
        // call too.
        refuse(*problem);
    }
}

void CwToneControl::SendCwPushButton_Action() {
    if (const std::optional<QString> problem = cw_.sendKeyedCw(controls_.cwSendTextField->text())) {
        refuse(*problem);
    }
}

void CwToneControl::CwIdPushButton_Action() {
    // The call sign comes from the settings, which CallsignTextField_TextChange updates on each
    // edit, not from the field itself.
    if (const std::optional<QString> problem = cw_.sendKeyedCw(settings_.prefsCallSign)) {
        refuse(*problem);
    }
}

void CwToneControl::refuse(const QString& problem) {
    // The tone button only supplies the window for the box, whichever button was refused.
    openWarningBox(controls_.BevelButton1750->window(), kSoundOutputNotOpened, problem);
}

void CwToneControl::CallsignTextField_TextChange() {
    settings_.prefsCallSign = controls_.CallsignTextField->text();
}

void CwToneControl::CheckBoxSendCallAfterImage_Action() {
    settings_.prefsSendCallAfterImage = controls_.CheckBoxSendCallAfterImage->isChecked();
}

void CwToneControl::TextFieldWPM_TextChange() {
    settings_.prefsCwWPM = TextToInteger(controls_.TextFieldWPM->text());
}

void CwToneControl::SliderCallDelay_ValueChanged() {
    settings_.callsignDelay = callDelayForSlider(controls_.SliderCallDelay->value());
    // The label is made from the stored delay, not the slider position, so both show the same
    // value. StartTransmit still holds that delay within 0.1 to 2.0.
    controls_.LabelDelayBeforeCall->setText(callDelayText(settings_.callsignDelay));
}

void CwToneControl::TextFieldTxPPM_TextChange() {
    // Unlike the other fields here, this one goes through cw_ instead of being written to the
    // settings directly.
    cw_.SetTxPPM(TextToNumber(controls_.TextFieldTxPPM->text()));
}

void CwToneControl::TextFieldToneFreq_Open() {
    const QString text = QString::number(settings_.prefsToneFreq);
    ControlValue::setText(controls_.TextFieldToneFreq, text);
    controls_.BevelButton1750->setText(text);
}

void CwToneControl::TextFieldToneFreq_TextChange() {
    settings_.prefsToneFreq = TextToInteger(controls_.TextFieldToneFreq->text());
    // The button shows the parsed number, not the typed text, so its label is the frequency
    // actually stored.
    controls_.BevelButton1750->setText(QString::number(settings_.prefsToneFreq));
}

} // namespace transmit
