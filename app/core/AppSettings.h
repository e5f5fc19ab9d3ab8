// Every setting of the station, as typed fields with their defaults.
// The application object carries them (App derives from AppSettings); the
// preferences file reads and writes them.
#pragma once

struct AppSettings {
    // Filled by the preferences work: one field per stored setting.
};
