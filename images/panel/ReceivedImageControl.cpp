/*
 * Shows the part of a shared bitmap that the current mode fills, and hands copies of it to the
 * clipboard and to drags. The mode's size is asked for afresh at each use, so a mode change needs
 * no call here. Painting reads the bitmap directly, while repaintWhenChanged decides when a paint
 * is worth asking for, by comparing a fingerprint with the one last requested.
 */
#include "images/panel/ReceivedImageControl.h"

#include "common/DiagnosticLog.h"
#include "common/EngineBitmap.h"
#include "images/ReceivedImageView.h"
#include "images/ReceivedPicture.h"
#include "images/SaveNeighbours.h"
#include "widgets/EventWiring.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace images {

ReceivedImageControl::ReceivedImageControl(const ImagesControls& controls, QWidget& window,
                                           EngineBitmap& receiveBitmap, const SaveNeighbours& ports)
    : window_(window), view_(*controls.SstvImageCanvas), receiveBitmap_(receiveBitmap), ports_(ports) {
    wire(controls.SstvImageCanvas)
        .paint(*this, &ReceivedImageControl::SstvImageCanvas_Paint)
        .mouseDown(*this, &ReceivedImageControl::SstvImageCanvas_MouseDown);
    wire(controls.PushButtonCopyImage).action(*this, &ReceivedImageControl::PushButtonCopyImage_Action);
    wire(controls.PushButtonClear).action(*this, &ReceivedImageControl::PushButtonClear_Action);
}

std::optional<QSize> ReceivedImageControl::modeSize() const {
    return ports_.currentImageSize();
}

std::optional<QImage> ReceivedImageControl::currentPicture() const {
    const std::optional<QSize> size = modeSize();
    if (!size) {
        return std::nullopt;
    }
    return receivedPicture(receiveBitmap_.copy(QRect(QPoint(0, 0), *size)), *size);
}

void ReceivedImageControl::repaintWhenChanged(bool engineMayBeDrawing) {
    const std::optional<QSize> mode = modeSize();
    // One more look after the engine stops, for the drawing it finished with.
    const bool mayHaveChanged = engineMayBeDrawing || engineWasDrawing_ ||
                                receiveBitmap_.programDrawings() != programDrawingsSeen_ || !requested_ ||
                                requested_->mode != mode;
    // Both are stored before the early return but after the test above, which needs their former
    // values.
    engineWasDrawing_ = engineMayBeDrawing;
    programDrawingsSeen_ = receiveBitmap_.programDrawings();
    if (!mayHaveChanged) {
        return;
    }
    // Without a mode the fingerprint is 0, so losing the mode asks for one repaint and later calls
    // compare equal.
    const Shown now{mode, mode ? receiveBitmap_.fingerprint(QRect(QPoint(0, 0), *mode)) : 0};
    if (requested_ == now) {
        return;
    }
    requested_ = now;
    view_.update();
}

void ReceivedImageControl::SstvImageCanvas_Paint(QPainter& g, const QRegion&) {
    const QSize view(g.device()->width(), g.device()->height());
    const std::optional<QSize> mode = modeSize();
    // Only the mode's part is copied out of the shared bitmap, once per paint.
    const QImage picture = mode ? receiveBitmap_.copy(QRect(QPoint(0, 0), *mode)) : QImage();
    paintReceivedImage(g, view, picture, mode);
}

bool ReceivedImageControl::SstvImageCanvas_MouseDown(int, int) {
    // One copy serves both the file and the drag's pixmap, so they match even if the bitmap
    // changes meanwhile.
    const std::optional<QImage> picture = currentPicture();
    if (!picture) {
        return true;
    }
    const QString folder = privateDragFolder();
    if (folder.isEmpty()) {
        return true;
    }
    const pictures::WriteOutcome written = writeDragFile(*picture, QDir(folder));
    if (!written.written) {
        WriteToSyslogWindow(QStringLiteral("Drag file not written: ") + written.failure);
        return true;
    }
    // The drag carries the file; the picture's top-left corner follows the pointer from the point
    // pressed.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QDir(folder).filePath(QString::fromLatin1(kDragFileName)))});
    auto* drag = new QDrag(&window_);
    // The drag takes ownership of the data, and Qt deletes the drag itself afterwards.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(*picture));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction);
    return true;
}

void ReceivedImageControl::PushButtonCopyImage_Action() {
    if (const std::optional<QImage> picture = currentPicture()) {
        QGuiApplication::clipboard()->setImage(*picture);
    }
}

void ReceivedImageControl::PushButtonClear_Action() {
    // No repaint is asked for here; that is left to repaintWhenChanged.
    clearBitmap(receiveBitmap_);
}

} // namespace images
