// The transmit progress strip beside the image to transmit: white, with a three-point black bar
// at the height of the line being sent while a transmission runs; the transmit panel drives its
// properties.
#pragma once

#include <QWidget>

class TransmitStatusCanvasClass : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(int numLines MEMBER numLines)
    Q_PROPERTY(bool isTransmitting MEMBER isTransmitting)
public:
    explicit TransmitStatusCanvasClass(QWidget* parent = nullptr);

    int line = 0;
    int numLines = 0;
    bool isTransmitting = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};
