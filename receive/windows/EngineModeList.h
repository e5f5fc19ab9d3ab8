// The engine's mode list as the auxiliary windows need it: the main window's, or, while no main
// window is open, read from the engine afresh (the windows outlive a closed main window).
#pragma once

#include "engine/SstvModeClass.h"

#include <QList>

namespace receive {

QList<engine::SstvModeClass> engineModeList();

} // namespace receive
