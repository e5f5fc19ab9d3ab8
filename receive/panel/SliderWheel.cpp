#include "receive/panel/SliderWheel.h"

#include "common/StationSettings.h"
#include "receive/TuningScale.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"

#include <QAbstractSlider>

namespace receive {

bool turnSliderWheel(const ReceiveContext& context, QAbstractSlider* slider, int deltaY) {
    // The setting is read at each turn, so a change on the Setup page applies at once.
    const bool invert = context.stationSettings().prefsInvertScrollWheelPolarity;
    ControlValue::setValue(slider, wheelTarget(slider->value(), deltaY, invert));
    return false;
}

} // namespace receive
