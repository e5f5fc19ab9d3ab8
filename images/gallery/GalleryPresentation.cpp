/*
 * Builds the gallery's title text and fits a picture's size into the preview, as plain functions
 * without state.
 */
#include "images/gallery/GalleryPresentation.h"

namespace images {

QString galleryTitle(qsizetype pictures) {
    return QStringLiteral("Received Image Gallery [") + QString::number(pictures) + QStringLiteral("] ");
}

QString galleryTitle(qsizetype pictures, const QString& name, QSize shown) {
    return galleryTitle(pictures) + name + QStringLiteral(" [") + QString::number(shown.width()) +
           QStringLiteral(" x ") + QString::number(shown.height()) + QStringLiteral("]");
}

QSize previewSize(QSize picture, QSize preview) {
    // Also keeps a zero width or height out of the divisions below.
    if (picture.isEmpty()) {
        return {};
    }
    const double heightRatio = double(preview.height()) / double(picture.height());
    const double widthRatio = double(preview.width()) / double(picture.width());
    // For 800 x 400 in a 200 x 200 preview the ratios are 0.5 and 0.25; 0.25 gives 200 x 100.
    const double scale = heightRatio > widthRatio ? widthRatio : heightRatio;
    return QSize(int(picture.width() * scale), int(picture.height() * scale));
}

} // namespace images
