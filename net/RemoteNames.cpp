/*
 * Works out which names one saved file is sent under and which rotating number that leaves.
 * Nothing is stored here: the caller has to keep the returned lastN, or the next file gets the
 * same number. Planned names are plain text, and remotePathSegment encodes them separately for a
 * URL.
 */
#include "net/RemoteNames.h"

#include <QUrl>

namespace net {

QString remoteExtension(const QString& savedFileName) {
    return savedFileName.right(3).toLower() == QStringLiteral("png") ? QStringLiteral(".png")
                                                                     : QStringLiteral(".jpg");
}

qint64 advancedRotation(qint64 lastN, qint64 n) {
    qint64 next = lastN + 1;
    if (next < 1) {
        next = 1;
    }
    // With n = 3, a lastN of 2 gives 3, and a lastN of 3 gives 4 and so wraps to 1.
    if (n < next) {
        next = 1;
    }
    return next;
}

RemoteNamePlan remoteNamesFor(const QString& savedFileName, qint64 mode, qint64 n, qint64 lastN) {
    const QString extension = remoteExtension(savedFileName);
    const QString latest = QStringLiteral("latest") + extension;
    RemoteNamePlan plan;
    plan.lastN = lastN;
    switch (mode) {
    case UploadJustLatest:
        plan.names = {latest};
        break;
    case UploadRotate:
    case UploadRotateAndLatest:
        plan.lastN = advancedRotation(lastN, n);
        plan.names = {QStringLiteral("image") + QString::number(plan.lastN) + extension};
        if (mode == UploadRotateAndLatest) {
            plan.names << latest;
        }
        break;
    case UploadTimestamped:
        plan.names = {savedFileName};
        break;
    // No names, and lastN goes back unchanged.
    default:
        break;
    }
    return plan;
}

QString remotePathSegment(const QString& remoteName) {
    return QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
}

} // namespace net
