/*
 * Moves each edit of the receive settings from its control into the stored settings or the
 * reception, or both. The limit fields and the check boxes only write a setting. The four noise
 * fields write theirs and then share one send, which reads the engine's three parameters back from
 * the settings, so the store has to come before the send. Adaptive filtering goes both ways, while
 * grey scale goes to the reception alone.
 */
#include "receive/panel/ReceiveSetupControl.h"

#include "common/NumberFormat.h"
#include "common/ReceiveSettings.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace receive {
namespace {

double numberIn(const QLineEdit* field) {
    return TextToNumber(field->text());
}

// A toggle button is down while checked; a plain one while it is held pressed.
bool isDown(const QToolButton* button) {
    // Qt reports a button that is not checkable as unchecked even while it is held, so isChecked
    // alone would read a held plain button as up.
    return button->isCheckable() ? button->isChecked() : button->isDown();
}

} // namespace

// The context is kept by reference and read again in every handler, so it has to outlive this
// object; the panel declares it before its parts for that order.
ReceiveSetupControl::ReceiveSetupControl(ReceiveContext& context) : context_(context) {
    const ReceiveControls& c = context_.controls;
    using S = ReceiveSetupControl;
    wire(c.AdaptiveFilterBevelButton).action(*this, &S::AdaptiveFilterBevelButton_Action);
    wire(c.TextFieldMinAutoSkew).textChange(*this, &S::TextFieldMinAutoSkew_TextChange);
    wire(c.TextFieldMaxAutoSkew).textChange(*this, &S::TextFieldMaxAutoSkew_TextChange);
    wire(c.TextFieldMinAutoOffset).textChange(*this, &S::TextFieldMinAutoOffset_TextChange);
    wire(c.TextFieldMaxAutoOffset).textChange(*this, &S::TextFieldMaxAutoOffset_TextChange);
    wire(c.CheckBoxResetSkewNewImage).action(*this, &S::CheckBoxResetSkewNewImage_Action);
    wire(c.BevelButtonGreyscale).action(*this, &S::BevelButtonGreyscale_Action);
    wire(c.TextFieldMaxNoiseToSave).textChange(*this, &S::TextFieldMaxNoiseToSave_TextChange);
    wire(c.TextFieldNoiseToAbort).textChange(*this, &S::TextFieldNoiseToAbort_TextChange);
    wire(c.TextFieldPercentToCheck).textChange(*this, &S::TextFieldPercentToCheck_TextChange);
    wire(c.TextFieldNoiseThreshold).textChange(*this, &S::TextFieldNoiseThreshold_TextChange);
    wire(c.CheckBoxAppendNoiseToSavedFilename).action(*this, &S::CheckBoxAppendNoiseToSavedFilename_Action);
}

// Forwards its arguments without storing them; the text handlers store their own value first.
void ReceiveSetupControl::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                                std::int64_t noiseThreshold) {
    context_.reception().SetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}

void ReceiveSetupControl::SetAdpativeFiltering(bool on) {
    context_.reception().SetAdaptiveFiltering(on);
}

// Takes the values from the settings, not from the fields, so an edit of one field sends the other
// two as last stored. With 0.5, 20 and 3 stored, typing 30 as the percentage sends 0.5, 30 and 3.
void ReceiveSetupControl::sendNoiseRejection() {
    const ReceiveSettings& app = context_.settings();
    SetNoiseRejectionInfo(app.prefsNoiseToAbort, app.prefsPercentToCheck, app.prefsNoiseThreshold);
}

// Typing 12 stores 1 and then 12, and the maximum is not consulted, so code that reads the pair
// cannot assume the minimum is the smaller one.
void ReceiveSetupControl::TextFieldMinAutoSkew_TextChange() {
    context_.settings().prefsMinimumAutoSkew = numberIn(context_.controls.TextFieldMinAutoSkew);
}

void ReceiveSetupControl::TextFieldMaxAutoSkew_TextChange() {
    context_.settings().prefsMaximumAutoSkew = numberIn(context_.controls.TextFieldMaxAutoSkew);
}

void ReceiveSetupControl::TextFieldMinAutoOffset_TextChange() {
    context_.settings().prefsMinimumAutoOffset = numberIn(context_.controls.TextFieldMinAutoOffset);
}

void ReceiveSetupControl::TextFieldMaxAutoOffset_TextChange() {
    context_.settings().prefsMaximumAutoOffset = numberIn(context_.controls.TextFieldMaxAutoOffset);
}

void ReceiveSetupControl::CheckBoxResetSkewNewImage_Action() {
    context_.settings().prefsResetSkewNewImage = context_.controls.CheckBoxResetSkewNewImage->isChecked();
}

void ReceiveSetupControl::TextFieldMaxNoiseToSave_TextChange() {
    // The limit stays in the program; the engine's parameters go again as they are.
    context_.settings().prefsMaxNoiseToSave = numberIn(context_.controls.TextFieldMaxNoiseToSave);
    sendNoiseRejection();
}

void ReceiveSetupControl::TextFieldNoiseToAbort_TextChange() {
    context_.settings().prefsNoiseToAbort = numberIn(context_.controls.TextFieldNoiseToAbort);
    sendNoiseRejection();
}

void ReceiveSetupControl::TextFieldPercentToCheck_TextChange() {
    context_.settings().prefsPercentToCheck = numberIn(context_.controls.TextFieldPercentToCheck);
    sendNoiseRejection();
}

void ReceiveSetupControl::TextFieldNoiseThreshold_TextChange() {
    // This setting is a whole number, unlike the other noise values, so the text goes through
    // TextToInteger instead of numberIn.
    context_.settings().prefsNoiseThreshold =
        TextToInteger(context_.controls.TextFieldNoiseThreshold->text());
    sendNoiseRejection();
}

void ReceiveSetupControl::CheckBoxAppendNoiseToSavedFilename_Action() {
    context_.settings().prefsAppendNoiseToFilename =
        context_.controls.CheckBoxAppendNoiseToSavedFilename->isChecked();
}

void ReceiveSetupControl::AdaptiveFilterBevelButton_Action() {
    const bool on = isDown(context_.controls.AdaptiveFilterBevelButton);
    SetAdpativeFiltering(on);
    // Stored as a number, not a bool: the opening switches the filter on only for exactly 1, so
    // the value for on must stay 1.
    context_.settings().prefsAdaptiveFilter = on ? 1 : 0;
}

// The state lives only in the button and the reception. No setting keeps it, so openStoredSettings
// has nothing to restore.
void ReceiveSetupControl::BevelButtonGreyscale_Action() {
    context_.reception().SetGreyscale(isDown(context_.controls.BevelButtonGreyscale));
}

} // namespace receive
