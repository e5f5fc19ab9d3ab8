// The receive panel's step of the main window's opening: the stored receive settings into their
// controls.
#include "common/NumberFormat.h"
#include "common/ReceiveSettings.h"
#include "receive/panel/ReceivePanel.h"
#include "widgets/ControlValue.h"
#include "widgets/StoredValue.h"

#include <QLabel>

namespace receive {

// Undone by the slider's handler, which divides by 1000: 0.5 becomes 500 and comes back as 0.5,
// while 0.1239 becomes 123 and comes back as 0.123.
int outputVolumeSliderValue(double volume) {
    return int(TruncateToInteger(volume * 1000.0));
}

} // namespace receive

void ReceivePanel::openStoredSettings(const ReceiveSettings& a) {
    using namespace stored_value;
    using ControlValue::setChecked;
    const receive::ReceiveControls& w = context_.controls;

    setChecked(w.CheckBoxResetSkewNewImage, a.prefsResetSkewNewImage);
    setChecked(w.AutoSkewCheckBox, a.prefsAutoSkew);
    tuning_.SetAutoSkew(a.prefsAutoSkew);
    setChecked(w.AutoOffsetCheckBox, a.prefsAutoOffset);
    tuning_.SetAutoOffset(a.prefsAutoOffset);
    // Converted once so that the value and the slider start from the same number. Threshold, skew
    // and offset each take two calls, one for the value and one for the slider; dropping either
    // could leave the two apart.
    const double threshold = double(a.prefsDefaultThreshold);
    tuning_.SetThreshold(threshold);
    tuning_.SetThresholdSlider(threshold);
    tuning_.SetSkew(a.prefsDefaultSkew);
    tuning_.SetSkewSlider(a.prefsDefaultSkew);
    tuning_.SetOffset(a.prefsDefaultOffset);
    tuning_.SetOffsetSlider(a.prefsDefaultOffset);
    // The stored mode is a row of the menu, so it means something only once the menu holds its
    // modes.
    setStoredRow(w.SstvModePopupMenu, a.prefsLastSstvMode);
    setChecked(w.AutoModeCheckBox, a.prefsAutoMode);
    setChecked(w.AutoReceiveCheckBox, a.prefsAutoReceive);
    modes_.SetDontDecodeModes();
    ControlValue::setValue(w.OutputVolumeSlider, receive::outputVolumeSliderValue(a.prefsOutputVolume));

    // The handler of each limit field reads this text back into the setting, so the format used
    // here must be one that TextToNumber can read. Maximum before minimum makes no difference,
    // because each handler stores its own value without looking at the other.
    setStoredText(w.TextFieldMaxAutoSkew, limitAsText(a.prefsMaximumAutoSkew));
    setStoredText(w.TextFieldMinAutoSkew, limitAsText(a.prefsMinimumAutoSkew));
    setStoredText(w.TextFieldMaxAutoOffset, limitAsText(a.prefsMaximumAutoOffset));
    setStoredText(w.TextFieldMinAutoOffset, limitAsText(a.prefsMinimumAutoOffset));
    // A change of text in any of these four noise fields sends the engine all three of its
    // parameters, so filling them can send the same set several times.
    setStoredText(w.TextFieldMaxNoiseToSave, realAsText(a.prefsMaxNoiseToSave));
    setStoredText(w.TextFieldNoiseToAbort, realAsText(a.prefsNoiseToAbort));
    setStoredText(w.TextFieldPercentToCheck, realAsText(a.prefsPercentToCheck));
    setStoredText(w.TextFieldNoiseThreshold, integerAsText(a.prefsNoiseThreshold));
    setChecked(w.CheckBoxAppendNoiseToSavedFilename, a.prefsAppendNoiseToFilename);

    // What the status display keeps in the label, with both values 0.
    w.SstvLastOffsetFrequency->setText(QStringLiteral("Last Offset ") + FormatNumber(0, u"-###") +
                                       QStringLiteral(" Hz") + QStringLiteral("   Noise: ") +
                                       FormatNumber(0, u"0.0000"));
    // Only the value 1 switches adaptive filtering on; any other leaves the button up and sends
    // nothing.
    if (a.prefsAdaptiveFilter == 1) {
        // Puts the button in the state that AdaptiveFilterBevelButton_Action reads as on.
        ControlValue::setDown(w.AdaptiveFilterBevelButton, true);
    }
}
