#include "net/panel/NetPanel.h"

#include "widgets/EventWiring.h"

NetPanel::NetPanel(const net::NetControls& controls) : controls_(controls) {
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
    wire(c.TimerFtp).action(*this, &NetPanel::TimerFtp_Action);
}

void NetPanel::CheckBoxLatestVersionCheck_Open() {}
void NetPanel::CheckBoxLatestVersionCheck_Action() {}
void NetPanel::PopupMenuFtpUpload_Change() {}
void NetPanel::TextFieldFtpUploadN_TextChange() {}
void NetPanel::TextFieldFtpUsername_TextChange() {}
void NetPanel::TextFieldFtpPassword_TextChange() {}
void NetPanel::TextFieldFtpUrl_TextChange() {}
void NetPanel::CheckBoxSFTP_Action() {}
void NetPanel::TimerFtp_Action() {}

// Until the network services work fills it in, nothing is uploaded.
void NetPanel::_EditUploadImageToImgur_Action() {}

// Until the network services work fills it in, a written image is not uploaded.
void NetPanel::DoFtpUpload(const QFileInfo&) {}
