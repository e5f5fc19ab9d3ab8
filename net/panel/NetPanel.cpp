/*
 * Keeps the network controls and NetSettings in step, in both directions. An edit runs the handler
 * wired to that control, which writes the new value to the settings; openStoredSettings goes the
 * other way and fills the controls from stored values. Both ways end in applyUploadEnabling when
 * the upload mode is concerned, and that method reads the menu's row, not the setting. Finished
 * uploads are collected by the timer's handler, while their status text goes directly to the
 * label.
 */
#include "net/panel/NetPanel.h"

#include "common/NumberFormat.h"
#include "net/RemoteNames.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"
#include "widgets/StoredValue.h"

#include <initializer_list>

NetPanel::NetPanel(const net::NetControls& controls, NetSettings& settings, const QString& knownHostsFile,
                   net::ImageHostNeighbours& imageHostNeighbours, const net::ImageHostEndpoint& imageHost,
                   QWidget& window)
    : controls_(controls), settings_(settings), uploads_(settings, knownHostsFile),
      imageHost_(imageHostNeighbours, imageHost, window) {
    // Wired last, when the members that the handlers use have all been constructed.
    connectControls();
}

void NetPanel::connectControls() {
    const net::NetControls& c = controls_;
    wire(c.CheckBoxLatestVersionCheck)
        .open(*this, &NetPanel::CheckBoxLatestVersionCheck_Open)
        .action(*this, &NetPanel::CheckBoxLatestVersionCheck_Action);
    wire(c.PopupMenuFtpUpload).change(*this, &NetPanel::PopupMenuFtpUpload_Change);
    wire(c.TextFieldFtpUploadN).textChange(*this, &NetPanel::TextFieldFtpUploadN_TextChange);
    wire(c.TextFieldFtpUsername).textChange(*this, &NetPanel::TextFieldFtpUsername_TextChange);
    wire(c.TextFieldFtpPassword).textChange(*this, &NetPanel::TextFieldFtpPassword_TextChange);
    wire(c.TextFieldFtpUrl).textChange(*this, &NetPanel::TextFieldFtpUrl_TextChange);
    wire(c.CheckBoxSFTP).action(*this, &NetPanel::CheckBoxSFTP_Action);
    wire(c.TextFieldUdpStatusPort).textChange(*this, &NetPanel::TextFieldUdpStatusPort_TextChange);
    wire(c.UDPSocket1).sendComplete(*this, &NetPanel::UDPSocket1_SendComplete);
    wire(c.TimerFtp).action(*this, &NetPanel::TimerFtp_Action);
    // No handler of the panel stands between; Qt drops this connection when either the uploads or
    // the label is destroyed.
    QObject::connect(&uploads_, &net::FtpUploads::statusChanged, c.LabelFtpStatus, &QLabel::setText);
}

void NetPanel::CheckBoxLatestVersionCheck_Open() {
    // The setting has the opposite sense of the box: noUpdateCheck true shows it unchecked, and
    // the action handler inverts it again on the way back.
    ControlValue::setChecked(controls_.CheckBoxLatestVersionCheck, !settings_.noUpdateCheck);
}

void NetPanel::CheckBoxLatestVersionCheck_Action() {
    // Read at the next launch; nothing is checked now.
    settings_.noUpdateCheck = !controls_.CheckBoxLatestVersionCheck->isChecked();
}

void NetPanel::PopupMenuFtpUpload_Change() {
    // The row number itself is stored as the mode, so the menu's row order must agree with the
    // net::Upload values that applyUploadEnabling compares it with.
    settings_.prefsFtpMode = controls_.PopupMenuFtpUpload->currentIndex();
    applyUploadEnabling();
}

void NetPanel::applyUploadEnabling() {
    const net::NetControls& c = controls_;
    const int row = c.PopupMenuFtpUpload->currentIndex();
    for (QWidget* control :
         std::initializer_list<QWidget*>{c.TextFieldFtpUsername, c.TextFieldFtpPassword, c.TextFieldFtpUrl,
                                         c.CheckBoxSFTP, c.LabelFtpStatus}) {
        // Row 0, or -1 when nothing is selected, disables all five controls.
        control->setEnabled(row > 0);
    }
    c.TextFieldFtpUploadN->setEnabled(row == net::UploadRotate || row == net::UploadRotateAndLatest);
}

void NetPanel::TextFieldFtpUploadN_TextChange() {
    // Runs at each change of the text, so unfinished input is stored as well: typing 12 stores 1
    // first, then 12.
    settings_.prefsFtpN = TextToInteger(controls_.TextFieldFtpUploadN->text());
}

void NetPanel::TextFieldFtpUsername_TextChange() {
    settings_.prefsFtpUsername = controls_.TextFieldFtpUsername->text();
}

void NetPanel::TextFieldFtpPassword_TextChange() {
    settings_.prefsFtpPassword = controls_.TextFieldFtpPassword->text();
}

void NetPanel::TextFieldFtpUrl_TextChange() {
    settings_.prefsFtpUrl = controls_.TextFieldFtpUrl->text();
}

void NetPanel::CheckBoxSFTP_Action() {
    settings_.prefsftpSftp = controls_.CheckBoxSFTP->isChecked();
}

void NetPanel::TextFieldUdpStatusPort_TextChange() {
    settings_.prefsUdpStatusPort = TextToInteger(controls_.TextFieldUdpStatusPort->text());
}

void NetPanel::UDPSocket1_SendComplete(bool) {}

void NetPanel::TimerFtp_Action() {
    uploads_.collectFinished();
}

MenuHandlers NetPanel::menuHandlers() {
    return {menuItem("EditUploadImageToImgur", imageHost_,
                     &ImageHostUploadControl::_EditUploadImageToImgur_Action)};
}

void NetPanel::openStoredSettings(const NetSettings& a) {
    using namespace stored_value;
    setStoredRow(controls_.PopupMenuFtpUpload, a.prefsFtpMode);
    setStoredText(controls_.TextFieldFtpUploadN, integerAsText(a.prefsFtpN));
    setStoredText(controls_.TextFieldFtpUsername, a.prefsFtpUsername);
    setStoredText(controls_.TextFieldFtpPassword, a.prefsFtpPassword);
    setStoredText(controls_.TextFieldFtpUrl, a.prefsFtpUrl);
    ControlValue::setChecked(controls_.CheckBoxSFTP, a.prefsftpSftp);
    // Has to follow setStoredRow above, because the enabling is worked out from the row the menu
    // shows at this moment.
    applyUploadEnabling();
    setStoredText(controls_.TextFieldUdpStatusPort, integerAsText(a.prefsUdpStatusPort));
}
