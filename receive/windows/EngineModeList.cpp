/*
 * Returns the mode list by value and throws when no App exists.
 */
#include "receive/windows/EngineModeList.h"

#include "app/App.h"
#include "engine/SstvStatusClass.h"
#include "ui/Window1.h"

#include <stdexcept>

namespace receive {

QList<engine::SstvModeClass> engineModeList() {
    App* app = App::instance();
    if (app == nullptr) {
        throw std::logic_error("the mode list needs the station's application object");
    }
    // A window without a status object also falls through to the engine.
    if (const Window1* window = app->mainWindow(); window != nullptr && window->sstvStatus) {
        return window->sstvStatus->sstvModes;
    }
    engine::SstvStatusClass status(app->engine());
    // Fills the list returned below.
    status.getVisModes();
    return status.sstvModes;
}

} // namespace receive
