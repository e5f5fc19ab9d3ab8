/*
 * Tells whether the program is quitting; without an App, false.
 */
#include "StationWindow.h"

#include "app/App.h"

bool stationIsQuitting() {
    const App* app = App::instance();
    return app != nullptr && app->isQuitting();
}
