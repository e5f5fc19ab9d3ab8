// The transmit-image editor's canvas. This is its shell as the main window lays it out: the
// properties the layout sets, on a transparent area. The editor fills in its objects, hit testing,
// dragging, painting and composing (and moves this class into editor/ with them).
#pragma once

#include <QColor>
#include <QWidget>

class DragCanvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mLastX MEMBER mLastX)
    Q_PROPERTY(int mLastY MEMBER mLastY)
    Q_PROPERTY(bool bringToFrontOnClick MEMBER bringToFrontOnClick)
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)
    Q_PROPERTY(int startingYpos MEMBER startingYpos)
public:
    explicit DragCanvas(QWidget* parent = nullptr);

    int mLastX = 0;
    int mLastY = 0;
    bool bringToFrontOnClick = false;
    QColor backgroundColor{0, 0, 0};
    int startingYpos = 0;
};
