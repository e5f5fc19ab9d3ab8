#include "TransmitHandlers.h"

#include "ui/Window1.h"

void TransmitHandlers::BevelButton1750_Action() {}
void TransmitHandlers::BevelButton1750_MouseEnter() {
    showToolTipOf(window.BevelButton1750);
}
void TransmitHandlers::BevelButton1750_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::SendCwPushButton_Action() {}
void TransmitHandlers::SendCwPushButton_MouseEnter() {
    showToolTipOf(window.SendCwPushButton);
}
void TransmitHandlers::SendCwPushButton_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::cwSendTextField_MouseEnter() {
    showToolTipOf(window.cwSendTextField);
}
void TransmitHandlers::cwSendTextField_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::CwIdPushButton_Action() {}
void TransmitHandlers::CwIdPushButton_MouseEnter() {
    showToolTipOf(window.CwIdPushButton);
}
void TransmitHandlers::CwIdPushButton_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::CallsignTextField_TextChange() {}
void TransmitHandlers::CallsignTextField_MouseEnter() {
    showToolTipOf(window.CallsignTextField);
}
void TransmitHandlers::CallsignTextField_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TransmitPushButton_Action() {}
void TransmitHandlers::TransmitPushButton_MouseEnter() {
    showToolTipOf(window.TransmitPushButton);
}
void TransmitHandlers::TransmitPushButton_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::AbortTransmitPushButton_Action() {}
void TransmitHandlers::AbortTransmitPushButton_MouseEnter() {
    showToolTipOf(window.AbortTransmitPushButton);
}
void TransmitHandlers::AbortTransmitPushButton_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TransmitImageCanvas_Paint(QPainter&, const QRegion&) {}
void TransmitHandlers::TransmitImageCanvas_DropObject(const QMimeData&, int) {}
void TransmitHandlers::TransmitImageCanvas_Open() {}
void TransmitHandlers::SstvModeTransmitPopupMenu_Change() {}
void TransmitHandlers::SstvModeTransmitPopupMenu_MouseEnter() {
    showToolTipOf(window.SstvModeTransmitPopupMenu);
}
void TransmitHandlers::SstvModeTransmitPopupMenu_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::serialPopup_Change() {}
void TransmitHandlers::serialPopup_MouseEnter() {
    showToolTipOf(window.serialPopup);
}
void TransmitHandlers::serialPopup_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::DtrRtsPopupMenu_Change() {}
void TransmitHandlers::DtrRtsPopupMenu_MouseEnter() {
    showToolTipOf(window.DtrRtsPopupMenu);
}
void TransmitHandlers::DtrRtsPopupMenu_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::BevelButtonPTT_Action() {}
void TransmitHandlers::BevelButtonPTT_MouseEnter() {
    showToolTipOf(window.BevelButtonPTT);
}
void TransmitHandlers::BevelButtonPTT_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TextFieldUdpStatusPort_TextChange() {}
void TransmitHandlers::TextFieldUdpStatusPort_MouseEnter() {
    showToolTipOf(window.TextFieldUdpStatusPort);
}
void TransmitHandlers::TextFieldUdpStatusPort_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::PushButtonPasteImage_Action() {}
void TransmitHandlers::PushButtonPasteImage_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::PushButtonPasteImage_MouseEnter() {
    showToolTipOf(window.PushButtonPasteImage);
}
void TransmitHandlers::CheckBoxEnableCiV_Action() {}
void TransmitHandlers::PopupMenuSerialBaud_Change() {}
void TransmitHandlers::TextFieldRadioIDHex_TextChange() {}
void TransmitHandlers::TextFieldOurIDHex_TextChange() {}
bool TransmitHandlers::TextFieldFreq_KeyDown(const QString&) {
    return false;
}
void TransmitHandlers::PopupMenuRadioMode_Change() {}
void TransmitHandlers::PushButtonSetFreq_Action() {}
void TransmitHandlers::PushButtonClearCiv_Action() {}
void TransmitHandlers::PopupMenuFilter_Change() {}
void TransmitHandlers::CheckBoxSendCallAfterImage_Action() {}
void TransmitHandlers::CheckBoxSendCallAfterImage_MouseEnter() {
    showToolTipOf(window.CheckBoxSendCallAfterImage);
}
void TransmitHandlers::CheckBoxSendCallAfterImage_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TextFieldWPM_TextChange() {}
void TransmitHandlers::TextFieldWPM_MouseEnter() {
    showToolTipOf(window.TextFieldWPM);
}
void TransmitHandlers::TextFieldWPM_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::SliderCallDelay_ValueChanged() {}
void TransmitHandlers::SliderCallDelay_MouseEnter() {
    showToolTipOf(window.SliderCallDelay);
}
void TransmitHandlers::SliderCallDelay_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TextFieldTxPPM_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TextFieldTxPPM_MouseEnter() {
    showToolTipOf(window.TextFieldTxPPM);
}
void TransmitHandlers::TextFieldTxPPM_TextChange() {}
void TransmitHandlers::CheckBoxUnoPlugin_Open() {}
void TransmitHandlers::CheckBoxUnoPlugin_Action() {}
void TransmitHandlers::CheckBoxUnoPlugin_MouseEnter() {
    showToolTipOf(window.CheckBoxUnoPlugin);
}
void TransmitHandlers::CheckBoxUnoPlugin_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::PopupMenuSstvFreqs_Open() {}
void TransmitHandlers::PopupMenuSstvFreqs_Change() {}
void TransmitHandlers::PopupMenuSstvFreqs_MouseEnter() {
    showToolTipOf(window.PopupMenuSstvFreqs);
}
void TransmitHandlers::PopupMenuSstvFreqs_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::CheckBoxLoopback_Open() {}
void TransmitHandlers::CheckBoxLoopback_Action() {}
void TransmitHandlers::CheckBoxLoopback_MouseEnter() {
    showToolTipOf(window.CheckBoxLoopback);
}
void TransmitHandlers::CheckBoxLoopback_MouseExit() {
    hideToolTip();
}
void TransmitHandlers::TextFieldToneFreq_TextChange() {}
void TransmitHandlers::TextFieldToneFreq_Open() {}
void TransmitHandlers::UDPSocket1_SendComplete(bool) {}

// Until the transmit and radio links work fills these in, status messages and SDR commands are not
// sent and there is no PTT line.
void TransmitHandlers::SendUdpStatusMessage(const QString&) {}
void TransmitHandlers::SendSdrDxMessage(const QString&) {}
void TransmitHandlers::SetPtt(bool) {}

// Until the transmit and radio links work fills these in, there is no SDR link, no serial port
// list, and the transmit menu items do nothing.
void TransmitHandlers::CreateSdrDxLink() {}
void TransmitHandlers::InitSdrDxInterface() {}
void TransmitHandlers::CloseSdrDxLink() {}
void TransmitHandlers::BuildSerialList() {}
void TransmitHandlers::_FileLoadTransmitImage_Action() {}
void TransmitHandlers::_FileSaveTransmitWAVEFile_Action() {}
void TransmitHandlers::_EditPasteImageToTransmitBuffer_Action() {}
