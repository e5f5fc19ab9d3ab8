#include "transmit/panel/TransmitImageControl.h"

#include "app/core/DiagnosticLog.h"
#include "app/core/PictureFiles.h"
#include "transmit/TransmitPicture.h"
#include "transmit/panel/ProblemBox.h"
#include "widgets/ControlEvents.h"
#include "widgets/EventWiring.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace transmit {
namespace {

// The picture a dropped item carries: its own, or the one the first file it carries holds.
QImage droppedPicture(const QMimeData& item) {
    if (item.hasImage()) {
        return qvariant_cast<QImage>(item.imageData());
    }
    if (item.hasUrls()) {
        const QUrl first = item.urls().value(0);
        if (first.isLocalFile()) {
            return QImageReader(first.toLocalFile()).read();
        }
    }
    return {};
}

} // namespace

TransmitImageControl::TransmitImageControl(const TransmitControls& controls) : controls_(controls) {
    wire(controls_.TransmitImageCanvas)
        .paint(*this, &TransmitImageControl::TransmitImageCanvas_Paint)
        .dropObject(*this, &TransmitImageControl::TransmitImageCanvas_DropObject)
        .open(*this, &TransmitImageControl::TransmitImageCanvas_Open);
    wire(controls_.PushButtonPasteImage).action(*this, &TransmitImageControl::PushButtonPasteImage_Action);
    choosePictureFile = [this] {
        return QFileDialog::getOpenFileName(controls_.TransmitImageCanvas->window(), QString(), QString(),
                                            QString::fromLatin1(pictures::kPictureFilesFilter));
    };
}

void TransmitImageControl::setImageToTransmit(const QImage& image) {
    imageToTransmit_ = image;
    controls_.TransmitImageCanvas->update();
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
    if (const std::optional<QImage> picture = copyWithTransparency(droppedPicture(item))) {
        setImageToTransmit(*picture);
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
    if (const std::optional<QImage> picture =
            copyWithTransparency(qvariant_cast<QImage>(data->imageData()))) {
        setImageToTransmit(*picture);
    }
}

bool TransmitImageControl::_EditPasteImageToTransmitBuffer_Action() {
    PasteImageFromClipboardToTransmit();
    return true;
}

bool TransmitImageControl::_FileLoadTransmitImage_Action() {
    const QString file = choosePictureFile();
    if (file.isEmpty()) {
        return true;
    }
    pictures::PictureReading reading = pictures::readPictureFile(file);
    QString problem = reading.failure;
    std::optional<QImage> picture = std::move(reading.picture);
    if (picture) {
        picture = opaqueOnWhite(*picture);
        if (!picture) {
            problem = QStringLiteral("The file holds no picture.");
        }
    }
    if (!picture) {
        showFileProblem(controls_.TransmitImageCanvas->window(),
                        QStringLiteral("The picture could not be loaded"), file, problem);
        return true;
    }
    setImageToTransmit(*picture);
    return true;
}

} // namespace transmit
