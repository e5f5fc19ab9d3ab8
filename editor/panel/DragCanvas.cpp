#include "DragCanvas.h"

#include "common/PictureFiles.h"
#include "widgets/ControlEvents.h"

#include <QMouseEvent>
#include <QPainter>

DragCanvas::DragCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void DragCanvas::Event_Open() {
    model_.Open(size());
    setAcceptDrops(true);
    // Refused at the drag, so the pointer shows that other files will not land here.
    ControlEvents::of(this).setAcceptedFileTypes(pictures::kPictureFileTypes);
}

void DragCanvas::paintEvent(QPaintEvent*) {
    model_.Paint();
    QPainter g(this);
    g.drawImage(QPoint(0, 0), model_.buffer);
}

void DragCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    dragging_ = model_.MouseDown(at.x(), at.y());
    event->accept();
}

void DragCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    model_.MouseDrag(at.x(), at.y());
    event->accept();
}

void DragCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // The release changes nothing: the dragged object and the selection stay as the press left them.
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
    QWidget::mouseReleaseEvent(event);
}
