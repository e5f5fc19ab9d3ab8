// The mouse wheel on every slider of the main window: one position per unit of vertical delta,
// against the wheel with the invert setting on, held within the slider's range.
#pragma once

class QAbstractSlider;

namespace receive {

class ReceiveContext;

// Moves the slider and runs its change handler; the wheel event is reported as not handled.
bool turnSliderWheel(const ReceiveContext& context, QAbstractSlider* slider, int deltaY);

} // namespace receive
