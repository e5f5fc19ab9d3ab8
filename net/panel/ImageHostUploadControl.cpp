/*
 * Carries one picture from the menu command to a link on the clipboard.
 * UploadCurrentPictureToImgur saves the picture and starts the transfer, and
 * UploadToImgur_Finished takes over when upload_ signals its end. An empty link is how a failed
 * transfer arrives there, and failures at either stage meet in showFailure.
 */
#include "net/panel/ImageHostUploadControl.h"

#include "widgets/WarningBox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

ImageHostUploadControl::ImageHostUploadControl(net::ImageHostNeighbours& neighbours,
                                               net::ImageHostEndpoint endpoint, QWidget& window)
    : neighbours_(neighbours), window_(window), upload_(std::move(endpoint)) {
    // upload_ is also the connection's context object, so the lambda, which uses this, is
    // disconnected when upload_ is destroyed along with the control.
    QObject::connect(&upload_, &net::ImageHostUpload::finished, &upload_,
                     [this](const QString& link) { UploadToImgur_Finished(link); });
}

bool ImageHostUploadControl::_EditUploadImageToImgur_Action() {
    UploadCurrentPictureToImgur();
    return true;
}

void ImageHostUploadControl::UploadCurrentPictureToImgur() {
    if (upload_.isRunning()) {
        return;
    }
    const QString folder = neighbours_.temporaryFolder();
    if (folder.isEmpty()) {
        showFailure();
        return;
    }
    // Only a file written now goes out: a save that wrote nothing leaves any older file of that
    // name, which is not this picture.
    const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(kTemporaryFileName)));
    // The || stops at a failed save, so UploadToImgur is called only after SaveCurrentSstvImage
    // returned true.
    if (!neighbours_.SaveCurrentSstvImage(file, QString()) || !upload_.UploadToImgur(file)) {
        showFailure();
    }
}

void ImageHostUploadControl::UploadToImgur_Finished(const QString& link) {
    if (link.isEmpty()) {
        showFailure();
        return;
    }
    QGuiApplication::clipboard()->setText(link);
    neighbours_.showLinkWindow(link);
}

void ImageHostUploadControl::showFailure() {
    openWarningBox(&window_, QStringLiteral("The image could not be uploaded"));
}
