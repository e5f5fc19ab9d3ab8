/*
 * Builds the query text and interprets the reply, with no network or settings access of its own.
 * skippedVersionNumber is the one parser of version words: isVersionWord relies on its result, so
 * a word accepted as a version always has a number that can be stored.
 */
#include "net/VersionQuery.h"

#include <QRegularExpression>
#include <limits>

namespace net {

QString versionField(ProgramVersion version, qint64 lastUpdateCheckVersion) {
    QString digits =
        QString::number(version.major) + QString::number(version.minor) + QString::number(version.bug);
    // The comparison uses the uncut digits: 2.10.0 counts as 2100, so a stored 271 does not
    // replace it, while it does replace 251.
    if (lastUpdateCheckVersion > digits.toLongLong()) {
        digits = QString::number(lastUpdateCheckVersion);
    }
    return digits.left(3);
}

QString osLetter() {
#ifdef Q_OS_MACOS
    return QStringLiteral("M");
#else
    return QStringLiteral("L");
#endif
}

QString versionQueryValue(int programNumber, const QString& version, const QString& os,
                          const QString& osVersion) {
    // arg() pads but does not shorten: 7 becomes "0007", and the cut keeps a longer number from
    // shifting the fields after it.
    const QString program = QStringLiteral("%1").arg(programNumber, 4, 10, QChar('0')).left(4);
    return program + version.left(3) + os.left(1) + osVersion.left(4);
}

QUrl versionQueryUrl(const QString& server, const QString& value) {
    return QUrl(QStringLiteral("http://") + server + QStringLiteral("/version/versionb.html?p=") + value);
}

QString firstWord(const QString& reply) {
    static const QRegularExpression space(QStringLiteral("\\s"));
    const qsizetype end = reply.indexOf(space);
    return end < 0 ? reply : reply.left(end);
}

bool isLatestWord(const QString& word) {
    return word == QLatin1String("LATEST");
}

bool isVersionWord(const QString& word) {
    // A word such as "0.0" matches the pattern but gives 0, the same value as no version.
    return skippedVersionNumber(word) > 0;
}

qint64 skippedVersionNumber(const QString& word) {
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!version.match(word).hasMatch()) {
        return 0;
    }
    // Digits too many for 64 bits clear ok and give 0, as does anything above 2147483647.
    bool ok = false;
    const qint64 number = QString(word).remove(QChar('.')).toLongLong(&ok);
    // The setting is stored in 32 bits: a larger number would come back as another version.
    return ok && number <= std::numeric_limits<qint32>::max() ? number : 0;
}

QString newVersionMessage(const QString& word) {
    return QStringLiteral("A new version of this program, ") + word +
           QStringLiteral(", is now available. Would you like your web browser to open the download "
                          "page so you can get a copy?");
}

} // namespace net
