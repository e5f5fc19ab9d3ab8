// The view of the picture to transmit on the "Transmit" page: the picture shown fitted into the view,
// a failure to read a file said in a box, and three of the picture's sources: a picture or a JPEG or
// PNG file dropped on the view, the clipboard's picture ("Paste Image" and the Edit menu) and a file
// loaded through the File menu. The picture itself and its reading are transmit's core
// (transmit/TransmitImage), which the station owns; this control shows it and hands it the sources.
#pragma once

#include "transmit/TransmitDialogs.h"
#include "transmit/TransmitImage.h"
#include "transmit/TransmitImageNeighbours.h"
#include "transmit/panel/TransmitControls.h"

#include <memory>

class QMimeData;
class QPainter;
class QRegion;

namespace transmit {

class TransmitImageControl final : public TransmitImageNeighbours {
public:
    // dialogs: the panel's, which tests may replace while the control lives; picture: the station's
    // picture to transmit, which outlives the control and tells it of changes while it lives.
    TransmitImageControl(const TransmitControls& controls, const std::unique_ptr<TransmitDialogs>& dialogs,
                         TransmitImage& picture);
    ~TransmitImageControl() override;
    TransmitImageControl(const TransmitImageControl&) = delete;
    TransmitImageControl& operator=(const TransmitImageControl&) = delete;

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

    // ---- What the picture tells its view
    void imageToTransmitChanged() override;
    void reportLoadFailure(const QString& file, const QString& reason) override;

private:
    TransmitControls controls_;
    const std::unique_ptr<TransmitDialogs>& dialogs_;
    TransmitImage& picture_;
};

} // namespace transmit
