// Scriptable test engine: to be filled with the recording entries.
#include "sstvengine.h"
