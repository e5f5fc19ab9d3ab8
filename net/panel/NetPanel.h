// The network panel: the upload settings of the Setup page, the upload collector TimerFtp and the
// latest-version check.
//
// It connects its own controls. Each handler method is named after its control and event; they are
// connected and do nothing until the network services work fills them in.
#pragma once

#include "net/panel/NetControls.h"

#include <QFileInfo>
#include <QString>

class NetPanel {
public:
    explicit NetPanel(const net::NetControls& controls);
    NetPanel(const NetPanel&) = delete;
    NetPanel& operator=(const NetPanel&) = delete;

    const net::NetControls& controls() const { return controls_; }

    // CheckBoxLatestVersionCheck
    void CheckBoxLatestVersionCheck_Open();
    void CheckBoxLatestVersionCheck_Action();

    // PopupMenuFtpUpload
    void PopupMenuFtpUpload_Change();

    // TextFieldFtpUploadN
    void TextFieldFtpUploadN_TextChange();

    // TextFieldFtpUsername
    void TextFieldFtpUsername_TextChange();

    // TextFieldFtpPassword
    void TextFieldFtpPassword_TextChange();

    // TextFieldFtpUrl
    void TextFieldFtpUrl_TextChange();

    // CheckBoxSFTP
    void CheckBoxSFTP_Action();

    // TimerFtp
    void TimerFtp_Action();

    // ---- The Edit menu's "Upload Image To Imgur..."; the network services work fills it in.
    void _EditUploadImageToImgur_Action();

    // ---- The upload step after every image file written (each received-image save, and the
    // image-host upload's own file): starts the uploads prefsFtpMode asks for and returns at once.
    // The network services work fills it in; until then nothing is uploaded.
    void DoFtpUpload(const QFileInfo& file);

private:
    void connectControls();

    net::NetControls controls_;
};
