// CW, the tone and the transmit correction on the "Transmit" page (Send CW, CW ID, the tone button,
// "Tx Audio ppm:") and the CW settings of the "Setup" page (call sign, call after image, speed, the
// pause before the call sign, the tone's frequency). Every edit stores its setting at once.
#pragma once

#include "transmit/CwTone.h"
#include "transmit/panel/TransmitControls.h"

namespace transmit {

class CwToneControl {
public:
    // settings: what its controls show and store; they outlive it.
    CwToneControl(const TransmitControls& controls, TransmitSettings& settings,
                  TransmitNeighbours& neighbours, TransmitLink& link);

    CwTone& cw() { return cw_; }

    // ---- Handlers
    void BevelButton1750_Action();
    void SendCwPushButton_Action();
    void CwIdPushButton_Action();
    void CallsignTextField_TextChange();
    void CheckBoxSendCallAfterImage_Action();
    void TextFieldWPM_TextChange();
    void SliderCallDelay_ValueChanged();
    void TextFieldTxPPM_TextChange();
    void TextFieldToneFreq_Open();
    void TextFieldToneFreq_TextChange();

private:
    // Nothing was sent for want of a sound output: the message and why.
    void refuse(const QString& problem);

    TransmitControls controls_;
    TransmitSettings& settings_;
    CwTone cw_;
};

} // namespace transmit
