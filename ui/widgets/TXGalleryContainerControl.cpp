/*
 * Builds an empty widget that takes no focus from clicks or Tab.
 */
#include "TXGalleryContainerControl.h"

TXGalleryContainerControl::TXGalleryContainerControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}
