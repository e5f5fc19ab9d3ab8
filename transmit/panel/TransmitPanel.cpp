#include "transmit/panel/TransmitPanel.h"

#include "app/App.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QUdpSocket>

TransmitPanel::TransmitPanel(const transmit::TransmitControls& controls, App& app)
    : controls_(controls), display_(controls_, *this), serialPtt_(controls_, app, app.paths().serialPorts),
      statusMessages_(controls_, app, app.paths().statusDestination), sdrLink_(controls_, app.paths().sdrDxPorts),
      civ_(controls_) {
    connectControls();
}

void TransmitPanel::connectControls() {
    const transmit::TransmitControls& c = controls_;
    wire(c.BevelButton1750).action(*this, &TransmitPanel::BevelButton1750_Action);
    wire(c.SendCwPushButton).action(*this, &TransmitPanel::SendCwPushButton_Action);
    wire(c.CwIdPushButton).action(*this, &TransmitPanel::CwIdPushButton_Action);
    wire(c.CallsignTextField).textChange(*this, &TransmitPanel::CallsignTextField_TextChange);
    wire(c.TransmitPushButton).action(*this, &TransmitPanel::TransmitPushButton_Action);
    wire(c.AbortTransmitPushButton).action(*this, &TransmitPanel::AbortTransmitPushButton_Action);
    wire(c.TransmitImageCanvas)
        .paint(*this, &TransmitPanel::TransmitImageCanvas_Paint)
        .dropObject(*this, &TransmitPanel::TransmitImageCanvas_DropObject)
        .open(*this, &TransmitPanel::TransmitImageCanvas_Open);
    wire(c.SstvModeTransmitPopupMenu).change(*this, &TransmitPanel::SstvModeTransmitPopupMenu_Change);
    wire(c.PushButtonPasteImage).action(*this, &TransmitPanel::PushButtonPasteImage_Action);
    wire(c.CheckBoxSendCallAfterImage).action(*this, &TransmitPanel::CheckBoxSendCallAfterImage_Action);
    wire(c.TextFieldWPM).textChange(*this, &TransmitPanel::TextFieldWPM_TextChange);
    wire(c.SliderCallDelay).valueChanged(*this, &TransmitPanel::SliderCallDelay_ValueChanged);
    wire(c.TextFieldTxPPM).textChange(*this, &TransmitPanel::TextFieldTxPPM_TextChange);
    wire(c.TextFieldToneFreq)
        .textChange(*this, &TransmitPanel::TextFieldToneFreq_TextChange)
        .open(*this, &TransmitPanel::TextFieldToneFreq_Open);
}

void TransmitPanel::ListTransmitModes(const QStringList& names) {
    ControlValue::removeAllRows(controls_.SstvModeTransmitPopupMenu);
    for (const QString& name : names) {
        ControlValue::addRow(controls_.SstvModeTransmitPopupMenu, name);
    }
}

void TransmitPanel::close() {
    if (inTransmitMode_) {
        // As the Abort button: the engine stops at once, PTT drops and "TXABORT" goes out.
        AbortTransmitPushButton_Action();
    } else if (didSendCw_ || controls_.BevelButton1750->isChecked()) {
        App::instance()->engine().SstvStopTransmit();
        didSendCw_ = false;
        SetPtt(false);
    }
    serialPtt_.close();
}

void TransmitPanel::BevelButton1750_Action() {}
void TransmitPanel::SendCwPushButton_Action() {}
void TransmitPanel::CwIdPushButton_Action() {}
void TransmitPanel::CallsignTextField_TextChange() {}
void TransmitPanel::TransmitPushButton_Action() {}
void TransmitPanel::AbortTransmitPushButton_Action() {}
void TransmitPanel::TransmitImageCanvas_Paint(QPainter&, const QRegion&) {}
void TransmitPanel::TransmitImageCanvas_DropObject(const QMimeData&, int) {}
void TransmitPanel::TransmitImageCanvas_Open() {}
void TransmitPanel::SstvModeTransmitPopupMenu_Change() {}
void TransmitPanel::PushButtonPasteImage_Action() {}
void TransmitPanel::CheckBoxSendCallAfterImage_Action() {}
void TransmitPanel::TextFieldWPM_TextChange() {}
void TransmitPanel::SliderCallDelay_ValueChanged() {}
void TransmitPanel::TextFieldTxPPM_TextChange() {}
void TransmitPanel::TextFieldToneFreq_TextChange() {}
void TransmitPanel::TextFieldToneFreq_Open() {}

// Until the transmit and radio links work fills these in, the transmit menu items do nothing.
void TransmitPanel::_FileLoadTransmitImage_Action() {}
void TransmitPanel::_FileSaveTransmitWAVEFile_Action() {}
void TransmitPanel::_EditPasteImageToTransmitBuffer_Action() {}

MenuHandlers TransmitPanel::menuHandlers() {
    using P = TransmitPanel;
    return {
        menuItem("FileLoadTransmitImage", *this, &P::_FileLoadTransmitImage_Action),
        menuItem("FileSaveTransmitWAVEFile", *this, &P::_FileSaveTransmitWAVEFile_Action),
        menuItem("EditPasteImageToTransmitBuffer", *this, &P::_EditPasteImageToTransmitBuffer_Action),
    };
}
