// The settings the network subsystem owns: the latest-version check, the UDP status port and the
// uploads. Only net reads and changes them; the application object reads noUpdateCheck to decide
// whether the check runs at the end of the start-up.
#pragma once

#include <QString>

struct NetSettings {
    // Latest-version check.
    bool noUpdateCheck = false;
    qint64 lastUpdateCheckVersion = 0;

    qint64 prefsUdpStatusPort = 0;

    // Uploads.
    qint64 prefsFtpMode = 0; // 0 "Off" to 4 "Timestamped"
    qint64 prefsFtpN = 4;
    QString prefsFtpPassword;
    QString prefsFtpUrl;
    QString prefsFtpUsername;
    qint64 prefsFtpLastN = 0;
    bool prefsftpSftp = false;

    bool operator==(const NetSettings&) const = default;
};
