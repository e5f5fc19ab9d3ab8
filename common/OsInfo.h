// The operating system's name and version as the crash report shows it.
#pragma once

#include <QString>

// The system as a name, a blank and its major and minor version numbers of
// at least two digits each: "macOS 1306" for macOS 13.6. On Linux the name is
// the distribution's id and the version its release ("debian 1200" on
// Debian 12, "ubuntu 2204" on Ubuntu 22.04); a distribution that states no
// release (a rolling one) is shown as the kernel: "linux 0601" for 6.1.
QString describeOperatingSystem();

// The same shape from its parts, for a version text such as "12", "22.04" or
// "6.1.0-13-amd64" (what follows the numbers is ignored).
QString formatOsInfo(const QString& name, const QString& version);

// Only the version digits of the system described above: "1200" on Debian 12.
QString operatingSystemVersionDigits();
// The version digits of a version text: "12" gives "1200", "22.04" gives "2204".
QString versionDigits(const QString& version);
