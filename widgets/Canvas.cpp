/*
 * A bare QWidget that neither click nor Tab gives focus.
 */
#include "Canvas.h"

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}
