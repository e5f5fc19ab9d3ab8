// The transmit-image editor's canvas on the main window. It shows the picture its model composes at
// every paint and hands the model the mouse; the model (editor/DragCanvasModel) holds the objects,
// the background, the selection and the composing, and the editor panel connects it to the style
// controls and the window. The layout sets the properties below at creation.
#pragma once

#include "editor/DragCanvasModel.h"

#include <QColor>
#include <QWidget>

class DragCanvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mLastX READ lastX WRITE setLastX)
    Q_PROPERTY(int mLastY READ lastY WRITE setLastY)
    Q_PROPERTY(bool bringToFrontOnClick READ bringsToFront WRITE setBringsToFront)
    Q_PROPERTY(QColor backgroundColor READ backgroundColour WRITE setBackgroundColour)
    Q_PROPERTY(int startingYpos READ startingY WRITE setStartingY)
public:
    explicit DragCanvas(QWidget* parent = nullptr);

    editor::DragCanvasModel& model() { return model_; }
    const editor::DragCanvasModel& model() const { return model_; }

    // The opening: a white background of the canvas's size, objects brought up by a press, and
    // drags of a picture or of a JPEG or PNG file accepted (other files are refused at the drag).
    void Event_Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int lastX() const { return static_cast<int>(model_.mLastX); }
    void setLastX(int x) { model_.mLastX = x; }
    int lastY() const { return static_cast<int>(model_.mLastY); }
    void setLastY(int y) { model_.mLastY = y; }
    bool bringsToFront() const { return model_.bringToFrontOnClick; }
    void setBringsToFront(bool on) { model_.bringToFrontOnClick = on; }
    QColor backgroundColour() const { return model_.backgroundColor; }
    void setBackgroundColour(const QColor& colour) { model_.backgroundColor = colour; }
    int startingY() const { return static_cast<int>(model_.startingYpos); }
    void setStartingY(int y) { model_.startingYpos = y; }

    editor::DragCanvasModel model_;
    // The last press hit an object: its drags go on until the button is released.
    bool dragging_ = false;
};
