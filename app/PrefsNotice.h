// The notice the main window shows once at start when the preferences file was damaged or held
// values the reading could not use: each such setting named as the user knows it, by the texts of
// the controls (or the menu item) it is set with, and what became of it.
#pragma once

#include "common/PrefsFile.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace prefs {

// A control as the main window shows it: its text and the page of the tabs it lies on (empty
// for one outside them).
struct ControlWords {
    QString text;
    QString page;
};
using ControlLookup = std::function<std::optional<ControlWords>(const QString& controlName)>;

// The controls of a window, looked up by name.
ControlLookup controlsOf(const QWidget& window);

// The notice for a reading; empty when the file was sound and every value was taken as stored.
QString prefsNotice(const PrefsReadResult& result, const ControlLookup& controls);

} // namespace prefs
