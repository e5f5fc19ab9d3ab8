#include "transmit/panel/TransmitImageControl.h"

#include "app/core/DiagnosticLog.h"
#include "app/core/PictureFiles.h"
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
                                           const std::unique_ptr<TransmitDialogs>& dialogs)
    : controls_(controls), dialogs_(dialogs) {
    wire(controls_.TransmitImageCanvas)
        .paint(*this, &TransmitImageControl::TransmitImageCanvas_Paint)
        .dropObject(*this, &TransmitImageControl::TransmitImageCanvas_DropObject)
        .open(*this, &TransmitImageControl::TransmitImageCanvas_Open);
    wire(controls_.PushButtonPasteImage).action(*this, &TransmitImageControl::PushButtonPasteImage_Action);
}

void TransmitImageControl::setImageToTransmit(const QImage& image) {
    loads_.supersede();
    show(image);
}

void TransmitImageControl::loadImageToTransmit(const QString& path) {
    request(pictures::PictureSource::file(path, pictures::FormatBy::Contents), Transparency::Kept, path);
}

void TransmitImageControl::show(const QImage& image) {
    imageToTransmit_ = image;
    controls_.TransmitImageCanvas->update();
}

void TransmitImageControl::request(const pictures::PictureSource& source, Transparency transparency,
                                   const QString& file) {
    loads_.load(
        source,
        [transparency](const QImage& picture) {
            return transparency == Transparency::Kept ? copyWithTransparency(picture)
                                                      : opaqueOnWhite(picture);
        },
        [this, file](const pictures::LoadedPicture<QImage>& loaded) {
            if (loaded.ready) {
                show(*loaded.ready);
            } else if (!loaded.failure.isEmpty()) {
                showFileProblem(controls_.TransmitImageCanvas->window(),
                                QStringLiteral("The picture could not be loaded"), file, loaded.failure);
            }
        });
}

void TransmitImageControl::TransmitImageCanvas_Open() {
    controls_.TransmitImageCanvas->setAcceptDrops(true);
    ControlEvents::of(controls_.TransmitImageCanvas).setAcceptedFileTypes(pictures::kPictureFileTypes);
}

void TransmitImageControl::TransmitImageCanvas_Paint(QPainter& g, const QRegion&) {
    const QSize shown = shownSize(imageToTransmit_.size(), controls_.TransmitImageCanvas->size());
    if (shown.isEmpty()) {
        return;
    }
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(QPoint(0, 0), shown), imageToTransmit_);
    WriteToSyslogWindow(QStringLiteral("********* TransmitImageCanvas paint"));
}

void TransmitImageControl::TransmitImageCanvas_DropObject(const QMimeData& item, int) {
    // The item's own picture, else the first file it carries.
    if (item.hasImage()) {
        request(pictures::PictureSource::picture(qvariant_cast<QImage>(item.imageData())), Transparency::Kept,
                {});
        return;
    }
    const QUrl first = item.urls().value(0);
    if (first.isLocalFile()) {
        loadImageToTransmit(first.toLocalFile());
    }
}

void TransmitImageControl::PushButtonPasteImage_Action() {
    PasteImageFromClipboardToTransmit();
}

void TransmitImageControl::PasteImageFromClipboardToTransmit() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage()) {
        return;
    }
    request(pictures::PictureSource::picture(qvariant_cast<QImage>(data->imageData())), Transparency::Kept,
            {});
}

bool TransmitImageControl::_EditPasteImageToTransmitBuffer_Action() {
    PasteImageFromClipboardToTransmit();
    return true;
}

bool TransmitImageControl::_FileLoadTransmitImage_Action() {
    if (const std::optional<QString> file = dialogs_->choosePictureFile()) {
        request(pictures::PictureSource::file(*file, pictures::FormatBy::Extension), Transparency::OnWhite,
                *file);
    }
    return true;
}

} // namespace transmit
