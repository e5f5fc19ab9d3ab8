#include "DragCanvas.h"

DragCanvas::DragCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}
