/*
 * Builds an empty widget that takes no focus from clicks or Tab.
 */
#include "RxGalleryContainerControl.h"

RxGalleryContainerControl::RxGalleryContainerControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}
