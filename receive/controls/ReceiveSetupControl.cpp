/*
 * Takes the receive setup fields and buttons into the application's settings and passes those the
 * engine needs on to it. The skew, offset, reset and file name settings are just stored here. The
 * noise fields are stored and then sent together through sendNoiseRejection, which reads the
 * settings and not the fields. The two filter buttons go to the engine directly.
 */
#include "receive/controls/ReceiveSetupControl.h"

#include "app/App.h"
#include "app/core/NumberFormat.h"
#include "engine/SstvEngineApi.h"
#include "receive/controls/ReceiveContext.h"
#include "ui/Window1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace receive {
namespace {

// Reads the text as it stands at the moment of the call; the number is not checked against a range
// here.
double numberIn(const QLineEdit* field) {
    return TextToNumber(field->text());
}

// A toggle button is down while checked; a plain one while it is held pressed.
bool isDown(const QToolButton* button) {
    return button->isCheckable() ? button->isChecked() : button->isDown();
}

} // namespace

// The engine takes the three figures in one call, so a change to one of them sends the other two
// again.
void ReceiveSetupControl::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                                std::int64_t noiseThreshold) {
    context_.engine().SstvSetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}

void ReceiveSetupControl::SetAdpativeFiltering(bool on) {
    context_.engine().SstvSetAdaptiveFiltering(on ? 1 : 0);
}

// The handlers must store their new value before calling this; otherwise the engine would receive
// the old one.
void ReceiveSetupControl::sendNoiseRejection() {
    const App& app = context_.app();
    SetNoiseRejectionInfo(app.prefsNoiseToAbort, app.prefsPercentToCheck, app.prefsNoiseThreshold);
}

// The minimum and maximum are stored separately and not compared, so a minimum above the maximum
// is kept as typed.
void ReceiveSetupControl::minAutoSkewChanged() {
    context_.app().prefsMinimumAutoSkew = numberIn(context_.window.TextFieldMinAutoSkew);
}

void ReceiveSetupControl::maxAutoSkewChanged() {
    context_.app().prefsMaximumAutoSkew = numberIn(context_.window.TextFieldMaxAutoSkew);
}

void ReceiveSetupControl::minAutoOffsetChanged() {
    context_.app().prefsMinimumAutoOffset = numberIn(context_.window.TextFieldMinAutoOffset);
}

void ReceiveSetupControl::maxAutoOffsetChanged() {
    context_.app().prefsMaximumAutoOffset = numberIn(context_.window.TextFieldMaxAutoOffset);
}

void ReceiveSetupControl::resetSkewBoxChanged() {
    context_.app().prefsResetSkewNewImage = context_.window.CheckBoxResetSkewNewImage->isChecked();
}

void ReceiveSetupControl::maxNoiseToSaveChanged() {
    // The limit stays in the program; the engine's parameters go again as they are.
    context_.app().prefsMaxNoiseToSave = numberIn(context_.window.TextFieldMaxNoiseToSave);
    sendNoiseRejection();
}

void ReceiveSetupControl::noiseToAbortChanged() {
    context_.app().prefsNoiseToAbort = numberIn(context_.window.TextFieldNoiseToAbort);
    sendNoiseRejection();
}

void ReceiveSetupControl::percentToCheckChanged() {
    context_.app().prefsPercentToCheck = numberIn(context_.window.TextFieldPercentToCheck);
    sendNoiseRejection();
}

// The threshold is a whole number, unlike the other noise figures, and so is parsed with
// TextToInteger.
void ReceiveSetupControl::noiseThresholdChanged() {
    context_.app().prefsNoiseThreshold = TextToInteger(context_.window.TextFieldNoiseThreshold->text());
    sendNoiseRejection();
}

void ReceiveSetupControl::appendNoiseBoxChanged() {
    context_.app().prefsAppendNoiseToFilename =
        context_.window.CheckBoxAppendNoiseToSavedFilename->isChecked();
}

void ReceiveSetupControl::adaptiveFilterPressed() {
    // Read once, so that the engine and the stored setting get the same state.
    const bool on = isDown(context_.window.AdaptiveFilterBevelButton);
    SetAdpativeFiltering(on);
    context_.app().prefsAdaptiveFilter = on ? 1 : 0;
}

// No setting is written here, unlike for the adaptive filter.
void ReceiveSetupControl::greyscalePressed() {
    context_.engine().SetSstvGreyscale(isDown(context_.window.BevelButtonGreyscale) ? 1 : 0);
}

} // namespace receive
