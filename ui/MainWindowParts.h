// What the main window is handed by the composition root that makes it (app/): the parts behind its
// controls, which it keeps for its life and drops before its controls go, and the services it uses.
// The window makes none of them and reaches nothing above it.
#pragma once

#include "widgets/MenuHandlers.h"

#include <QString>
#include <functional>

class MainMenuBar;
class Station;
class ToolTips;
struct StationSettings;
namespace menus {
struct MainWindowMenuState;
}

// The subsystems behind the window's controls: their opening and closing, the menu items they
// serve and the menu state they know, and the keys no control took.
class MainWindowParts {
public:
    virtual ~MainWindowParts() = default;

    // The station these parts are, for the callers that reach its panels and ports.
    virtual Station& station() = 0;
    virtual MenuHandlers menuHandlers() = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    // Fills what the subsystems know of the menus' enabling (the window fills its own).
    virtual void fillMenuState(menus::MainWindowMenuState& state) = 0;
    virtual void keyNoControlTook(const QString& key) = 0;
};

// The services of the program the window uses.
struct MainWindowServices {
    MainMenuBar& menuBar;
    // Its part of the settings: the frame it stores and the tooltip switch.
    StationSettings& settings;
    ToolTips& toolTips;
    bool darkMode = false;
    // The line about a damaged preferences file, shown by the first opening; empty when none.
    std::function<QString()> takePrefsNotice;
};
