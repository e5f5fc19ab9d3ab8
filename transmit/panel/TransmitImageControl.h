// The transmit image and its view on the "Transmit" page: the picture the next transmission or WAV
// export sends, shown fitted into the view, and three of its sources: a picture or a JPEG or PNG
// file dropped on the view, the clipboard's picture ("Paste Image" and the Edit menu) and a file
// loaded through the File menu. The editor and the transmit gallery hand theirs through the setter.
#pragma once

#include "transmit/panel/TransmitControls.h"

#include <QImage>
#include <QString>
#include <functional>

class QMimeData;
class QPainter;
class QRegion;

namespace transmit {

class TransmitImageControl {
public:
    explicit TransmitImageControl(const TransmitControls& controls);

    // The picture the next transmission sends, at its own size.
    const QImage& imageToTransmit() const { return imageToTransmit_; }
    // Replaces the transmit image whole, and the view shows it.
    void setImageToTransmit(const QImage& image);

    // ---- Handlers
    void TransmitImageCanvas_Open();
    void TransmitImageCanvas_Paint(QPainter& g, const QRegion& areas);
    void TransmitImageCanvas_DropObject(const QMimeData& item, int action);
    void PushButtonPasteImage_Action();

    // ---- Methods and menu actions (always handled)
    void PasteImageFromClipboardToTransmit();
    bool _EditPasteImageToTransmitBuffer_Action();
    // A JPEG or PNG file becomes the transmit image, opaque; a file that gives no picture is
    // reported and changes nothing.
    bool _FileLoadTransmitImage_Action();

    // The open-file dialog, offering JPEG then PNG files; an empty path when cancelled. Tests
    // replace it.
    std::function<QString()> choosePictureFile;

private:
    TransmitControls controls_;
    QImage imageToTransmit_;
};

} // namespace transmit
