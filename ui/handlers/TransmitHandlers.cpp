/*
 * Defines the transmit side's event handlers and the calls other subsystems make to it, all with
 * bodies that have no effect. Nothing here reads or changes a control or keeps any state, so the
 * calls can come in any order and be repeated. Parameters are left unnamed because no body uses
 * them.
 */
#include "TransmitHandlers.h"

#include "ui/Window1.h"

void TransmitHandlers::BevelButton1750_Action() {}
void TransmitHandlers::SendCwPushButton_Action() {}
void TransmitHandlers::CwIdPushButton_Action() {}
void TransmitHandlers::CallsignTextField_TextChange() {}
void TransmitHandlers::TransmitPushButton_Action() {}
void TransmitHandlers::AbortTransmitPushButton_Action() {}
// Neither the painter nor the region is touched, so this handler adds nothing to the canvas.
void TransmitHandlers::TransmitImageCanvas_Paint(QPainter&, const QRegion&) {}
void TransmitHandlers::TransmitImageCanvas_DropObject(const QMimeData&, int) {}
void TransmitHandlers::TransmitImageCanvas_Open() {}
void TransmitHandlers::SstvModeTransmitPopupMenu_Change() {}
void TransmitHandlers::serialPopup_Change() {}
void TransmitHandlers::DtrRtsPopupMenu_Change() {}
void TransmitHandlers::BevelButtonPTT_Action() {}
void TransmitHandlers::TextFieldUdpStatusPort_TextChange() {}
void TransmitHandlers::PushButtonPasteImage_Action() {}
void TransmitHandlers::CheckBoxEnableCiV_Action() {}
void TransmitHandlers::PopupMenuSerialBaud_Change() {}
void TransmitHandlers::TextFieldRadioIDHex_TextChange() {}
void TransmitHandlers::TextFieldOurIDHex_TextChange() {}
// The one method here with a result: it is false for every key, whatever text is passed.
bool TransmitHandlers::TextFieldFreq_KeyDown(const QString&) {
    return false;
}
void TransmitHandlers::PopupMenuRadioMode_Change() {}
void TransmitHandlers::PushButtonSetFreq_Action() {}
void TransmitHandlers::PushButtonClearCiv_Action() {}
void TransmitHandlers::PopupMenuFilter_Change() {}
void TransmitHandlers::CheckBoxSendCallAfterImage_Action() {}
void TransmitHandlers::TextFieldWPM_TextChange() {}
void TransmitHandlers::SliderCallDelay_ValueChanged() {}
void TransmitHandlers::TextFieldTxPPM_TextChange() {}
void TransmitHandlers::CheckBoxUnoPlugin_Open() {}
void TransmitHandlers::CheckBoxUnoPlugin_Action() {}
void TransmitHandlers::PopupMenuSstvFreqs_Open() {}
void TransmitHandlers::PopupMenuSstvFreqs_Change() {}
void TransmitHandlers::CheckBoxLoopback_Open() {}
void TransmitHandlers::CheckBoxLoopback_Action() {}
void TransmitHandlers::TextFieldToneFreq_TextChange() {}
void TransmitHandlers::TextFieldToneFreq_Open() {}
// A successful and a failed send are treated alike, since the flag is not looked at.
void TransmitHandlers::UDPSocket1_SendComplete(bool) {}

// Until the transmit and radio links work fills these in, status messages and SDR commands are not
// sent and there is no PTT line.
void TransmitHandlers::SendUdpStatusMessage(const QString&) {}
void TransmitHandlers::SendSdrDxMessage(const QString&) {}
// Both true and false leave everything as it was, so calls need not be paired.
void TransmitHandlers::SetPtt(bool) {}

// Until the transmit and radio links work fills these in, there is no SDR link, no serial port
// list, and the transmit menu items do nothing.
void TransmitHandlers::CreateSdrDxLink() {}
// Creating, initialising and closing share no state here, so none of them depends on another
// having run.
void TransmitHandlers::InitSdrDxInterface() {}
void TransmitHandlers::CloseSdrDxLink() {}
void TransmitHandlers::BuildSerialList() {}
void TransmitHandlers::_FileLoadTransmitImage_Action() {}
void TransmitHandlers::_FileSaveTransmitWAVEFile_Action() {}
void TransmitHandlers::_EditPasteImageToTransmitBuffer_Action() {}
