// The Edit menu's "Upload Image To Imgur...": the current received picture saved to the temporary
// file "sstv_image.jpg", sent to the image host, and its link put on the clipboard and shown in a new
// window.
//
// The transfer runs on a worker (ImageHostUpload), so the window keeps painting and the poll keeps
// running while it lasts; the steps after it run on the main thread when it ends. While one upload
// is running the item does nothing. Every failure (nothing saved, nothing sent, no link in the reply)
// ends in the message "The image could not be uploaded", with the clipboard left as it was.
#pragma once

#include "net/ImageHostNeighbours.h"
#include "net/ImageHostUpload.h"
#include "net/WebDestinations.h"

#include <QString>

class QWidget;

class ImageHostUploadControl {
public:
    // window: the message's parent.
    ImageHostUploadControl(net::ImageHostNeighbours& neighbours, net::ImageHostEndpoint endpoint,
                           QWidget& window);
    ImageHostUploadControl(const ImageHostUploadControl&) = delete;
    ImageHostUploadControl& operator=(const ImageHostUploadControl&) = delete;

    // Runs UploadCurrentPictureToImgur; true (handled).
    bool _EditUploadImageToImgur_Action();
    void UploadCurrentPictureToImgur();

    bool uploading() const { return upload_.isRunning(); }
    // The upload, for a caller that waits for its end.
    const net::ImageHostUpload& upload() const { return upload_; }

    // The temporary file's name.
    static constexpr char kTemporaryFileName[] = "sstv_image.jpg";

private:
    void UploadToImgur_Finished(const QString& link);
    void showFailure();

    net::ImageHostNeighbours& neighbours_;
    QWidget& window_;
    net::ImageHostUpload upload_;
};
