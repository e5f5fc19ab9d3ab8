/*
 * Draws the strip from three public fields; no setter here requests a repaint, so whoever changes
 * them must call update().
 */
#include "TransmitStatusCanvasClass.h"

#include <QPainter>

TransmitStatusCanvasClass::TransmitStatusCanvasClass(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TransmitStatusCanvasClass::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!isTransmitting || numLines <= 0) {
        return;
    }
    const int y = static_cast<int>(static_cast<long long>(height()) * line / numLines);
    painter.setPen(QPen(Qt::black, 1));
    for (int dy = -1; dy <= 1; ++dy) {
        painter.drawLine(0, y + dy, width() - 1, y + dy);
    }
}
