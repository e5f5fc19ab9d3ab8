// The names a saved picture goes out under on the upload server, by upload mode.
//
// Mode 1 sends it as "latest", mode 2 under a rotating number ("image1" ... "imageN"), mode 3 under
// both (the rotating name first), mode 4 under its own name; 0 and any other mode send nothing. The
// rotating number advances once per saved file, whether or not its upload later succeeds, and is
// kept in the settings so the rotation carries on across runs.
#pragma once

#include <QString>
#include <QStringList>

namespace net {

enum UploadMode : qint64 {
    UploadOff = 0,
    UploadJustLatest = 1,
    UploadRotate = 2,
    UploadRotateAndLatest = 3,
    UploadTimestamped = 4,
};

// ".png" when the saved name's last three characters are "png" in any case, else ".jpg": only the
// remote name follows this, the bytes go out as they are.
QString remoteExtension(const QString& savedFileName);

// The rotating number after lastN with n names: one up, at least 1, back to 1 past n (so n of 1 or
// less always gives 1, and a number left over from a larger n restarts the rotation).
qint64 advancedRotation(qint64 lastN, qint64 n);

struct RemoteNamePlan {
    QStringList names; // in the order their uploads start
    qint64 lastN = 0;  // the rotating number afterwards
};

// The remote names for one saved file and the rotating number they leave.
RemoteNamePlan remoteNamesFor(const QString& savedFileName, qint64 mode, qint64 n, qint64 lastN);

// A remote name as one percent-encoded path segment of the transfer's URL, so a saved name with a
// blank, "#", "?" or "%" arrives under that very name (the server decodes it) instead of being cut at
// a fragment or query mark.
QString remotePathSegment(const QString& remoteName);

} // namespace net
