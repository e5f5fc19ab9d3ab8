/*
 * Takes pictures from a drop, the clipboard or the file dialog to the shared transmit picture, and
 * paints whatever that picture currently holds. Sources go in as requests; the outcome comes back
 * through the two neighbour calls, one asking for a repaint and one reporting a file that failed.
 * The constructor registers this control for those calls, and the destructor withdraws it.
 */
#include "transmit/panel/TransmitImageControl.h"

#include "common/DiagnosticLog.h"
#include "common/PictureFiles.h"
#include "transmit/TransmitPicture.h"
#include "transmit/panel/ProblemBox.h"
#include "widgets/ControlEvents.h"
#include "widgets/EventWiring.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace transmit {

TransmitImageControl::TransmitImageControl(const TransmitControls& controls,
                                           const std::unique_ptr<TransmitDialogs>& dialogs,
                                           TransmitImage& picture)
    : controls_(controls), dialogs_(dialogs), picture_(picture) {
    wire(controls_.TransmitImageCanvas)
        .paint(*this, &TransmitImageControl::TransmitImageCanvas_Paint)
        .dropObject(*this, &TransmitImageControl::TransmitImageCanvas_DropObject)
        .open(*this, &TransmitImageControl::TransmitImageCanvas_Open);
    wire(controls_.PushButtonPasteImage).action(*this, &TransmitImageControl::PushButtonPasteImage_Action);
    picture_.useNeighbours(this);
}

TransmitImageControl::~TransmitImageControl() {
    // The picture outlives this control, so without this it would go on calling a destroyed view.
    picture_.useNeighbours(nullptr);
}

void TransmitImageControl::imageToTransmitChanged() {
    // update() only queues a paint event, and the image is fetched when that event runs, so
    // several changes in a row may cost a single repaint.
    controls_.TransmitImageCanvas->update();
}

void TransmitImageControl::reportLoadFailure(const QString& file, const QString& reason) {
    showFileProblem(controls_.TransmitImageCanvas->window(),
                    QStringLiteral("The picture could not be loaded"), file, reason);
}

void TransmitImageControl::TransmitImageCanvas_Open() {
    // Qt delivers no drops to a widget that has not been told to accept them.
    controls_.TransmitImageCanvas->setAcceptDrops(true);
    ControlEvents::of(controls_.TransmitImageCanvas).setAcceptedFileTypes(pictures::kPictureFileTypes);
}

void TransmitImageControl::TransmitImageCanvas_Paint(QPainter& g, const QRegion&) {
    const QImage& image = picture_.imageToTransmit();
    const QSize shown = shownSize(image.size(), controls_.TransmitImageCanvas->size());
    // An empty size leaves nothing to draw, and returning here skips the log line as well.
    if (shown.isEmpty()) {
        return;
    }
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn from the top left corner, not centred, so any space left over lies to the right or
    // below.
    g.drawImage(QRect(QPoint(0, 0), shown), image);
    WriteToSyslogWindow(QStringLiteral("********* TransmitImageCanvas paint"));
}

void TransmitImageControl::TransmitImageCanvas_DropObject(const QMimeData& item, int) {
    // The item's own picture, else the first file it carries.
    if (item.hasImage()) {
        // An item that reports an image of its own ends in this branch even when no source can be
        // made from it; its files are then not tried.
        if (const std::optional<pictures::PictureSource> dropped = pictures::PictureSource::offered(&item)) {
            picture_.request(*dropped, TransmitImage::Transparency::Kept, {});
        }
        return;
    }
    // value(0) gives an empty URL when the item carries none, and that is not a local file, so
    // such a drop does nothing. Of several files only the first is looked at.
    const QUrl first = item.urls().value(0);
    if (first.isLocalFile()) {
        picture_.loadImageToTransmit(first.toLocalFile());
    }
}

void TransmitImageControl::PushButtonPasteImage_Action() {
    PasteImageFromClipboardToTransmit();
}

void TransmitImageControl::PasteImageFromClipboardToTransmit() {
    // Encoded bytes are decoded on the loader's worker, not here.
    if (const std::optional<pictures::PictureSource> pasted =
            pictures::PictureSource::offered(QApplication::clipboard()->mimeData())) {
        picture_.request(*pasted, TransmitImage::Transparency::Kept, {});
    }
}

bool TransmitImageControl::_EditPasteImageToTransmitBuffer_Action() {
    PasteImageFromClipboardToTransmit();
    return true;
}

bool TransmitImageControl::_FileLoadTransmitImage_Action() {
    if (const std::optional<QString> file = dialogs_->choosePictureFile()) {
        // Unlike a drop or a paste of image data, which keeps transparency, a loaded file is put
        // on white. The path goes along as the last argument, where those two pass an empty one.
        picture_.request(pictures::PictureSource::file(*file, pictures::FormatBy::Extension),
                         TransmitImage::Transparency::OnWhite, *file);
    }
    return true;
}

} // namespace transmit
