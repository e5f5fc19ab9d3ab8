/*
 * Lays out a station's file paths under a temporary folder, leaving only the engine library at its
 * default location, and writes the encoded preferences to the per-user path.
 */
#include "StationBenchHome.h"

#include "common/PrefsFile.h"
#include "engine/SstvEngineApi.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace bench {

// The folder must outlive the station that uses these paths. Settings come by value, so the two
// overrides below leave the caller's copy unchanged.
App::Paths stationBenchPaths(const QTemporaryDir& home, AppSettings settings) {
    App::Paths paths;
    paths.engineLibrary = engine::SstvEngineApi::defaultLibraryPath();
    paths.prefs.besideProgram = home.filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
    paths.prefs.userConfig = home.filePath(QStringLiteral("config/Orvik SSTV Prefs"));
    paths.resourcesFolder = home.filePath(QStringLiteral("Resources"));
    paths.sftpKnownHosts = home.filePath(QStringLiteral("config/sftp_known_hosts"));
    settings.net.noUpdateCheck = true;
    settings.net.prefsUdpStatusPort = 0;
    // Opening a file for writing does not create its parent folder.
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QFile file(paths.prefs.userConfig);
    if (!file.open(QIODevice::WriteOnly) || file.write(prefs::encodePrefs(settings)) < 0) {
        std::fprintf(stderr, "cannot write the bench's preferences file %s\n", qPrintable(paths.prefs.userConfig));
        std::exit(2);
    }
    return paths;
}

} // namespace bench
