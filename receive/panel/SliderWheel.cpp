#include "receive/panel/SliderWheel.h"

#include "app/core/AppSettings.h"
#include "receive/TuningScale.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"

#include <QAbstractSlider>

namespace receive {

bool turnSliderWheel(const ReceiveContext& context, QAbstractSlider* slider, int deltaY) {
    // The setting is read at each turn, so a change on the Setup page applies at once.
    const bool invert = context.settings().prefsInvertScrollWheelPolarity;
    ControlValue::setValue(slider, wheelTarget(slider->value(), deltaY, invert));
    return false;
}

} // namespace receive
