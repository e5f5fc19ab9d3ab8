/*
 * Copies one status view into the two labels and the strip's fields, then asks for the repaint
 * those plain fields do not trigger.
 */
#include "transmit/panel/TransmitStatusDisplay.h"

#include "transmit/panel/TransmitStatusCanvasClass.h"

#include <QLabel>

namespace transmit {

void TransmitStatusDisplay::show(const TransmitStatusView& view) {
    const TransmitControls& w = controls_;
    w.TxStatusLabel->setText(view.txStatus);
    w.TransmitStatusLabel->setText(view.transmitStatus);
    TransmitStatusCanvasClass& canvas = *w.transmitStatusCanvas;
    canvas.isTransmitting = view.isTransmitting;
    // A view without a line count keeps the strip's previous one.
    if (view.numLines) {
        canvas.numLines = *view.numLines;
    }
    canvas.line = view.line;
    canvas.update();
}

} // namespace transmit
