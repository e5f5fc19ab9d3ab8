// The received image on the Receive page: the view SstvImageCanvas that shows it as the engine writes
// it, dragging it out as a PNG file, and the Copy and Clear actions (buttons and Edit items alike).
#pragma once

#include "images/panel/ImagesControls.h"

#include <QImage>
#include <QSize>
#include <optional>

class QPainter;
class QRegion;
class QWidget;

class EngineBitmap;

namespace images {

class SaveNeighbours;

class ReceivedImageControl {
public:
    // The picture is the part of the engine's receive bitmap that the current mode fills, its size
    // coming through the ports; drags start from the window. Connects the view, Copy and Clear to
    // the handlers below.
    ReceivedImageControl(const ImagesControls& controls, QWidget& window, EngineBitmap& receiveBitmap,
                         const SaveNeighbours& ports);

    // Draws the received image scaled to fit the view, anchored at its top-left.
    void SstvImageCanvas_Paint(QPainter& g, const QRegion& areas);
    // Starts the drag-out at once; true when the view takes the mouse.
    bool SstvImageCanvas_MouseDown(int x, int y);
    // Puts the received image on the clipboard; with no valid mode the clipboard keeps its contents.
    // Edit "Copy Image" does the same (always handled).
    void PushButtonCopyImage_Action();
    // The whole receive bitmap turns black; the view shows it at the next poll tick. Edit "Clear
    // Image" does the same (always handled).
    void PushButtonClear_Action();

    // The received image at 1:1 as a new picture; none without a valid mode.
    std::optional<QImage> currentPicture() const;

    // The poll's request: the view repaints when what it would show has changed since the last
    // request (the picture's pixels or its mode), and not otherwise, so an idle station does not
    // copy and scale the same picture four times a second. Whether the engine may be drawing the
    // picture (a reception in progress or just ended) comes from its decode state: while it is not,
    // and the program has not drawn, the pixels are not even read.
    void repaintWhenChanged(bool engineMayBeDrawing);

private:
    std::optional<QSize> modeSize() const;

    // What the view was last asked to show: the mode's size and the fingerprint of its pixels.
    struct Shown {
        std::optional<QSize> mode;
        quint64 pixels = 0;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> requested_;
    // What the last look at the pixels saw of who may draw them.
    bool engineWasDrawing_ = true;
    quint64 programDrawingsSeen_ = 0;

    QWidget& window_;
    QWidget& view_; // SstvImageCanvas
    EngineBitmap& receiveBitmap_;
    const SaveNeighbours& ports_;
};

} // namespace images
