// The network panel: the upload settings of the Setup page with their status line, the upload
// collector TimerFtp, the latest-version check box, the status messages' port field and socket, and
// the Edit menu's image-host upload.
//
// It owns the window's uploads (net/FtpUploads): a saved file reaches their DoFtpUpload through the
// save's port, the status line shows what they report, and closing the window ends them; the same
// goes for the image-host upload (ImageHostUploadControl). It connects its own controls; each
// handler method is named after its control and event.
#pragma once

#include "common/NetSettings.h"
#include "net/FtpUploads.h"
#include "net/panel/ImageHostUploadControl.h"
#include "net/panel/NetControls.h"
#include "widgets/MenuHandlers.h"

#include <QString>

class NetPanel {
public:
    // settings: the network settings, which the upload fields write and the uploads read;
    // knownHostsFile: the host keys that SFTP uploads trust; imageHost: where the Edit menu's upload
    // goes, with imageHostNeighbours saving its picture and showing its link; window: the window the
    // controls stand in (messages' parent).
    NetPanel(const net::NetControls& controls, NetSettings& settings, const QString& knownHostsFile,
             net::ImageHostNeighbours& imageHostNeighbours, const net::ImageHostEndpoint& imageHost,
             QWidget& window);
    NetPanel(const NetPanel&) = delete;
    NetPanel& operator=(const NetPanel&) = delete;

    const net::NetControls& controls() const { return controls_; }
    // The uploads of saved files; the save's port hands each written file to DoFtpUpload.
    net::FtpUploads& uploads() { return uploads_; }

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

    // TextFieldUdpStatusPort: stored as typed, without a range check; the status messages
    // (net/StatusMessages) decide what a port means.
    void TextFieldUdpStatusPort_TextChange();

    // UDPSocket1: the status messages' socket; nothing waits for a datagram to go out.
    void UDPSocket1_SendComplete(bool userAborted);

    // TimerFtp: every 100 ms, the finished uploads are reported and taken out.
    void TimerFtp_Action();

    // The network's menu commands, as the station binds them: "Upload Image To Imgur..." (the
    // image-host upload's own handler).
    MenuHandlers menuHandlers();
    ImageHostUploadControl& imageHost() { return imageHost_; }

    // The opening's step for the network settings: the upload mode, number, account, address and
    // SFTP through their controls, then the group's enabling once (applyUploadEnabling), and the
    // status port.
    void openStoredSettings(const NetSettings& settings);

    // The upload group's enabled states for the mode shown: the account fields, the SFTP box and the
    // status line with any mode but "Off", the number of names only with the two rotating modes.
    // The opening applies them once after the stored values, whatever the stored mode: the controls
    // are made enabled, and selecting "Off" on a menu that already shows it changes nothing.
    void applyUploadEnabling();

private:
    void connectControls();

    net::NetControls controls_;
    NetSettings& settings_;
    net::FtpUploads uploads_;
    ImageHostUploadControl imageHost_;
};
