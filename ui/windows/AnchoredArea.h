// The content of an auxiliary window: controls placed at their design positions, each keeping its
// distance to the window edges it is anchored to when the window is resized (a control anchored
// on all four sides grows and shrinks with the window).
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

class AnchoredArea : public QWidget {
    Q_OBJECT
public:
    AnchoredArea(QSize designSize, QWidget* parent = nullptr);

    // Places a control (made a child of the area) at its design rectangle.
    void place(QWidget* control, QRect designRect, Qt::Edges anchors = Qt::LeftEdge | Qt::TopEdge);

    QSize designSize() const { return designSize_; }
    QSize sizeHint() const override { return designSize_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect designRect;
        Qt::Edges anchors;
    };
    void layOut(const QSize& size);

    QSize designSize_;
    std::vector<Placed> placed_;
};
