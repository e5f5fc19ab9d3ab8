#include "NetHandlers.h"

#include "ui/Window1.h"

void NetHandlers::CheckBoxLatestVersionCheck_Open() {}
void NetHandlers::CheckBoxLatestVersionCheck_Action() {}
void NetHandlers::PopupMenuFtpUpload_Change() {}
void NetHandlers::TextFieldFtpUploadN_TextChange() {}
void NetHandlers::TextFieldFtpUsername_TextChange() {}
void NetHandlers::TextFieldFtpPassword_TextChange() {}
void NetHandlers::TextFieldFtpUrl_TextChange() {}
void NetHandlers::CheckBoxSFTP_Action() {}
void NetHandlers::TimerFtp_Action() {}

// Until the network services work fills it in, nothing is uploaded.
void NetHandlers::_EditUploadImageToImgur_Action() {}

// Until the network services work fills it in, a written image is not uploaded.
void NetHandlers::DoFtpUpload(const QFileInfo&) {}
