// Handlers of the network services: the upload settings, the upload collector TimerFtp and the latest-version
// check.
//
// Each method is the handler of one control event, named after the control and the event. The
// tooltip handlers are complete; the others are wired and do nothing until the network services work
// fills them in (and moves this class into net/).
#pragma once

#include "WindowHandlers.h"

#include <QFileInfo>
#include <QString>

class NetHandlers : public WindowHandlers {
public:
    using WindowHandlers::WindowHandlers;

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
};
