/*
 * Picks a system name and version from QSysInfo and reduces the version to padded major and minor
 * digits; both public descriptions start from systemVersion.
 */
#include "common/OsInfo.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace {

struct SystemVersion {
    QString name;
    QString version;
};

SystemVersion systemVersion() {
    const QString type = QSysInfo::productType();
    if (type == QLatin1String("macos"))
        return {QStringLiteral("macOS"), QSysInfo::productVersion()};
    const QString version = QSysInfo::productVersion();
    // A version not starting with a digit would give only zeros below, so the kernel's name and
    // version stand in.
    if (!version.isEmpty() && version.front().isDigit())
        return {type, version};
    return {QSysInfo::kernelType(), QSysInfo::kernelVersion()};
}

} // namespace

QString versionDigits(const QString& version) {
    // "6.1.0-13-amd64" captures 6 and 1, giving "0601". For "12" the second capture is empty and
    // toInt makes it 0, giving "1200".
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(version);
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int minor = match.hasMatch() ? match.captured(2).toInt() : 0;
    return QStringLiteral("%1%2").arg(major, 2, 10, QChar('0')).arg(minor, 2, 10, QChar('0'));
}

QString formatOsInfo(const QString& name, const QString& version) {
    return name + ' ' + versionDigits(version);
}

QString describeOperatingSystem() {
    const SystemVersion system = systemVersion();
    return formatOsInfo(system.name, system.version);
}

QString operatingSystemVersionDigits() {
    return versionDigits(systemVersion().version);
}
