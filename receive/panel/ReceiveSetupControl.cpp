#include "receive/panel/ReceiveSetupControl.h"

#include "app/App.h"
#include "app/core/NumberFormat.h"
#include "engine/SstvEngineApi.h"
#include "receive/panel/ReceiveContext.h"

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
    return button->isCheckable() ? button->isChecked() : button->isDown();
}

} // namespace

void ReceiveSetupControl::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                                std::int64_t noiseThreshold) {
    context_.engine().SstvSetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}

void ReceiveSetupControl::SetAdpativeFiltering(bool on) {
    context_.engine().SstvSetAdaptiveFiltering(on ? 1 : 0);
}

void ReceiveSetupControl::sendNoiseRejection() {
    const App& app = context_.app();
    SetNoiseRejectionInfo(app.prefsNoiseToAbort, app.prefsPercentToCheck, app.prefsNoiseThreshold);
}

void ReceiveSetupControl::minAutoSkewChanged() {
    context_.app().prefsMinimumAutoSkew = numberIn(context_.controls.TextFieldMinAutoSkew);
}

void ReceiveSetupControl::maxAutoSkewChanged() {
    context_.app().prefsMaximumAutoSkew = numberIn(context_.controls.TextFieldMaxAutoSkew);
}

void ReceiveSetupControl::minAutoOffsetChanged() {
    context_.app().prefsMinimumAutoOffset = numberIn(context_.controls.TextFieldMinAutoOffset);
}

void ReceiveSetupControl::maxAutoOffsetChanged() {
    context_.app().prefsMaximumAutoOffset = numberIn(context_.controls.TextFieldMaxAutoOffset);
}

void ReceiveSetupControl::resetSkewBoxChanged() {
    context_.app().prefsResetSkewNewImage = context_.controls.CheckBoxResetSkewNewImage->isChecked();
}

void ReceiveSetupControl::maxNoiseToSaveChanged() {
    // The limit stays in the program; the engine's parameters go again as they are.
    context_.app().prefsMaxNoiseToSave = numberIn(context_.controls.TextFieldMaxNoiseToSave);
    sendNoiseRejection();
}

void ReceiveSetupControl::noiseToAbortChanged() {
    context_.app().prefsNoiseToAbort = numberIn(context_.controls.TextFieldNoiseToAbort);
    sendNoiseRejection();
}

void ReceiveSetupControl::percentToCheckChanged() {
    context_.app().prefsPercentToCheck = numberIn(context_.controls.TextFieldPercentToCheck);
    sendNoiseRejection();
}

void ReceiveSetupControl::noiseThresholdChanged() {
    context_.app().prefsNoiseThreshold = TextToInteger(context_.controls.TextFieldNoiseThreshold->text());
    sendNoiseRejection();
}

void ReceiveSetupControl::appendNoiseBoxChanged() {
    context_.app().prefsAppendNoiseToFilename =
        context_.controls.CheckBoxAppendNoiseToSavedFilename->isChecked();
}

void ReceiveSetupControl::adaptiveFilterPressed() {
    const bool on = isDown(context_.controls.AdaptiveFilterBevelButton);
    SetAdpativeFiltering(on);
    context_.app().prefsAdaptiveFilter = on ? 1 : 0;
}

void ReceiveSetupControl::greyscalePressed() {
    context_.engine().SetSstvGreyscale(isDown(context_.controls.BevelButtonGreyscale) ? 1 : 0);
}

} // namespace receive
