/*
 * Holds the one picture to transmit and replaces it by two routes that meet in show: a picture
 * handed over whole, or a load that converts its source first. A load that fails leaves the
 * current picture in place.
 */
#include "transmit/TransmitImage.h"

#include "common/DiagnosticLog.h"
#include "transmit/TransmitPicture.h"

namespace transmit {

void TransmitImage::setImageToTransmit(const QImage& image) {
    // Without this, a file read started earlier could finish later and overwrite the picture set
    // here.
    loads_.supersede();
    show(image);
}

void TransmitImage::loadImageToTransmit(const QString& path) {
    request(pictures::PictureSource::file(path, pictures::FormatBy::Contents), Transparency::Kept, path);
}

void TransmitImage::request(const pictures::PictureSource& source, Transparency transparency,
                            const QString& file) {
    loads_.load(
        source,
        [transparency](const QImage& picture) {
            // Captures only the choice, by value, so the conversion on the worker touches no
            // member of this object.
            return transparency == Transparency::Kept ? copyWithTransparency(picture)
                                                      : opaqueOnWhite(picture);
        },
        [this, file](const pictures::LoadedPicture<QImage>& loaded) {
            if (loaded.ready) {
                show(*loaded.ready);
            } else if (loaded.failure.isEmpty()) {
                // A pasted or dropped picture without pixels: nothing to say.
            } else if (neighbours_ != nullptr) {
                // The path was copied into the callback, since the caller's string may be gone
                // when the load ends.
                neighbours_->reportLoadFailure(file, loaded.failure);
            } else {
                WriteToSyslogWindow(QStringLiteral("Transmit image not loaded: ") + file +
                                    QStringLiteral(": ") + loaded.failure);
            }
        });
}

void TransmitImage::show(const QImage& image) {
    // Stored before the view is told, so a view that reads imageToTransmit in its handler gets the
    // new picture.
    image_ = image;
    if (neighbours_ != nullptr) {
        neighbours_->imageToTransmitChanged();
    }
}

} // namespace transmit
