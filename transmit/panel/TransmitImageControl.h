// The transmit image and its view on the "Transmit" page: the picture the next transmission or WAV
// export sends, shown fitted into the view, and three of its sources: a picture or a JPEG or PNG
// file dropped on the view, the clipboard's picture ("Paste Image" and the Edit menu) and a file
// loaded through the File menu. The editor hands its picture through the setter, the transmit
// gallery its file through loadImageToTransmit.
//
// Files and dropped or pasted pictures are read and converted on a worker (pictures::PictureLoader):
// the window stays responsive while a large picture is decoded, the transmit image changes when it
// is ready, and a newer source (another file, a paste, the editor's picture) wins over one still
// being read.
#pragma once

#include "app/core/PictureLoader.h"
#include "transmit/TransmitDialogs.h"
#include "transmit/panel/TransmitControls.h"

#include <QImage>
#include <QString>
#include <memory>

class QMimeData;
class QPainter;
class QRegion;

namespace transmit {

class TransmitImageControl {
public:
    // dialogs: the panel's, which tests may replace while the control lives.
    TransmitImageControl(const TransmitControls& controls, const std::unique_ptr<TransmitDialogs>& dialogs);

    // The picture the next transmission sends, at its own size.
    const QImage& imageToTransmit() const { return imageToTransmit_; }
    // Replaces the transmit image whole, and the view shows it; a picture still being read for it
    // no longer lands.
    void setImageToTransmit(const QImage& image);
    // The picture in the file (a JPEG or PNG file by its contents, its transparency kept) becomes the
    // transmit image once it has been read; a file that gives none is reported and changes nothing.
    void loadImageToTransmit(const QString& path);
    // The reading of files and pictures for the transmit image; tests wait on it.
    const pictures::PictureLoader& loads() const { return loads_; }

    // ---- Handlers
    void TransmitImageCanvas_Open();
    void TransmitImageCanvas_Paint(QPainter& g, const QRegion& areas);
    void TransmitImageCanvas_DropObject(const QMimeData& item, int action);
    void PushButtonPasteImage_Action();

    // ---- Methods and menu actions (always handled)
    void PasteImageFromClipboardToTransmit();
    bool _EditPasteImageToTransmitBuffer_Action();
    // A JPEG or PNG file becomes the transmit image, opaque, once read; a file that gives no
    // picture is reported and changes nothing.
    bool _FileLoadTransmitImage_Action();

private:
    // How a source's picture becomes the transmit image.
    enum class Transparency { Kept, OnWhite };
    // Reads the source on the worker; its picture becomes the transmit image unless a newer source
    // came first. A failure is reported naming the file.
    void request(const pictures::PictureSource& source, Transparency transparency, const QString& file);
    void show(const QImage& image);

    TransmitControls controls_;
    const std::unique_ptr<TransmitDialogs>& dialogs_;
    QImage imageToTransmit_;
    pictures::PictureLoader loads_{pictures::PictureLoader::Newer::Supersedes};
};

} // namespace transmit
