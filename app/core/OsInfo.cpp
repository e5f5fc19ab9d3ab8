/*
 * Builds a short system description, a name followed by a four-digit version, from what Qt
 * reports.
 */
#include "app/core/OsInfo.h"

#include <QRegularExpression>
#include <QSysInfo>

// Pads major and minor to two digits each and drops the rest: "10.15.7" gives 1015 and "14" gives
// 1400. A version without leading digits gives 0000.
QString formatOsInfo(const QString& name, const QString& version) {
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(version);
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int minor = match.hasMatch() ? match.captured(2).toInt() : 0;
    return name + ' ' + QStringLiteral("%1%2").arg(major, 2, 10, QChar('0')).arg(minor, 2, 10, QChar('0'));
}

QString describeOperatingSystem() {
    const QString type = QSysInfo::productType();
    if (type == QLatin1String("macos"))
        return formatOsInfo(QStringLiteral("macOS"), QSysInfo::productVersion());
    const QString version = QSysInfo::productVersion();
    // A product version that does not start with a digit, such as "unknown", falls back to the
    // kernel's name and version.
    if (!version.isEmpty() && version.front().isDigit())
        return formatOsInfo(type, version);
    return formatOsInfo(QSysInfo::kernelType(), QSysInfo::kernelVersion());
}
