// The receive settings of the "Setup" page: the limits of the automatic skew and offset, the skew
// reset on a new picture, the noise rejection the engine applies and the noise limit for automatic
// saving, the noise figure in saved names; and the two hidden buttons of the "Receive" page,
// adaptive filtering and grey scale.
//
// A field's text is read as the number it begins with (0 when it begins with none) and stored at
// once, keystroke by keystroke, without range checks; each edit of a noise field sends the engine
// its three noise parameters again.
#pragma once

#include <cstdint>

class QLineEdit;

namespace receive {

class ReceiveContext;

class ReceiveSetupControl {
public:
    // Connects the Setup page's receive fields and the two hidden buttons to the handlers below.
    explicit ReceiveSetupControl(ReceiveContext& context);

    // ---- Methods of the main window
    void SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, std::int64_t noiseThreshold);
    void SetAdpativeFiltering(bool on);

    // ---- Handlers
    void TextFieldMinAutoSkew_TextChange();
    void TextFieldMaxAutoSkew_TextChange();
    void TextFieldMinAutoOffset_TextChange();
    void TextFieldMaxAutoOffset_TextChange();
    void CheckBoxResetSkewNewImage_Action();
    void TextFieldMaxNoiseToSave_TextChange();
    void TextFieldNoiseToAbort_TextChange();
    void TextFieldPercentToCheck_TextChange();
    void TextFieldNoiseThreshold_TextChange();
    void CheckBoxAppendNoiseToSavedFilename_Action();
    void AdaptiveFilterBevelButton_Action();
    void BevelButtonGreyscale_Action();

private:
    void sendNoiseRejection();

    ReceiveContext& context_;
};

} // namespace receive
