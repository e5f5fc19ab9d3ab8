// The transmit panel's step of the main window's opening: the stored transmit settings into their
// controls, the first picture to transmit and the serial port.
#include "common/TransmitSettings.h"
#include "transmit/CwTone.h"
#include "transmit/panel/TransmitPanel.h"
#include "widgets/ControlValue.h"
#include "widgets/StoredValue.h"

#include <QPainter>

void TransmitPanel::openStoredSettings(const TransmitSettings& a, const QImage& firstImage) {
    using namespace stored_value;
    using ControlValue::setChecked;
    const transmit::TransmitControls& w = controls_;

    setStoredRow(w.SstvModeTransmitPopupMenu, a.prefsLastSstvTransmitMode);
    setStoredText(w.TextFieldTxPPM, realAsText(a.prefsTxPPM));
    setStoredText(w.CallsignTextField, a.prefsCallSign);
    setChecked(w.CheckBoxSendCallAfterImage, a.prefsSendCallAfterImage);
    setStoredText(w.TextFieldWPM, integerAsText(a.prefsCwWPM));
    ControlValue::setValue(w.SliderCallDelay, transmit::callDelaySliderValue(a.callsignDelay));

    QImage imageToTransmit(firstImage.size(), QImage::Format_ARGB32);
    {
        QPainter painter(&imageToTransmit);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, firstImage);
    }
    picture_.setImageToTransmit(imageToTransmit);

    serialPtt_.BuildSerialList();
    setStoredRow(w.DtrRtsPopupMenu, a.prefsDtrRts);
}
