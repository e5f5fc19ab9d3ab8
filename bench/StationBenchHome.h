// The whole station run by a bench, at home in a temporary folder: its preferences file, its
// resources and its known-hosts file all there, so a run reads and changes nothing of the user's.
#pragma once

#include "app/App.h"
#include "common/AppSettings.h"

#include <QTemporaryDir>

namespace bench {

// The program's paths inside `home`, with a preferences file written there from `settings` and
// what every bench run needs on top: no version check and no status port, so that nothing leaves
// the machine. Exits the bench when the file cannot be written: the station would then run on
// its defaults, the version check among them.
App::Paths stationBenchPaths(const QTemporaryDir& home, AppSettings settings);

} // namespace bench
