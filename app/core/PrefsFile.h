// The preferences file: read at start, written whole at quit.
#pragma once

#include "app/core/AppSettings.h"

#include <QString>

// Reads the preferences file into settings (defaults when there is none).
// Returns false when no file was found.
bool ReadPrefs(AppSettings& settings);
// Writes the settings; returns false (with the reason in *error) on failure.
bool WritePrefs(const AppSettings& settings, QString* error = nullptr);
