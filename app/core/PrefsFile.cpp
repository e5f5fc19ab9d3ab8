#include "app/core/PrefsFile.h"

// Placeholder until the preferences file lands: nothing stored, defaults kept.
bool ReadPrefs(AppSettings&) { return false; }
bool WritePrefs(const AppSettings&, QString*) { return true; }
