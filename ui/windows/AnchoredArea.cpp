/*
 * Recomputes every control's geometry from its design rectangle and the area's growth over its
 * design size. Starting from the design values each time, not from current positions, keeps
 * repeated resizing from adding up errors. The area stores plain pointers, so a placed control
 * must live as long as the area.
 */
#include "AnchoredArea.h"

#include <QResizeEvent>

namespace {

// One axis: a control anchored at both ends stretches by the growth, one anchored only at the far
// end moves by it, any other stays.
void placeOnAxis(int designStart, int designLength, bool nearAnchored, bool farAnchored, int growth,
                 int& start, int& length) {
    start = designStart;
    length = designLength;
    // With a design length of 372, growth of 128 gives 500, while growth of -400 would give -28
    // and is held at 0.
    if (nearAnchored && farAnchored) {
        length = qMax(0, designLength + growth);
    } else if (farAnchored) {
        start = designStart + growth;
    }
}

} // namespace

AnchoredArea::AnchoredArea(QSize designSize, QWidget* parent) : QWidget(parent), designSize_(designSize) {
    resize(designSize);
}

void AnchoredArea::place(QWidget* control, QRect designRect, Qt::Edges anchors) {
    control->setParent(this);
    placed_.push_back({control, designRect, anchors});
    // Lays out at once, so a control added after the area was resized gets its place without
    // waiting for another resize event.
    layOut(size());
}

void AnchoredArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(event->size());
}

void AnchoredArea::layOut(const QSize& size) {
    const int growX = size.width() - designSize_.width();
    const int growY = size.height() - designSize_.height();
    for (const Placed& p : placed_) {
        int x = 0, w = 0, y = 0, h = 0;
        placeOnAxis(p.designRect.x(), p.designRect.width(), p.anchors & Qt::LeftEdge,
                    p.anchors & Qt::RightEdge, growX, x, w);
        placeOnAxis(p.designRect.y(), p.designRect.height(), p.anchors & Qt::TopEdge,
                    p.anchors & Qt::BottomEdge, growY, y, h);
        p.control->setGeometry(x, y, w, h);
    }
}
