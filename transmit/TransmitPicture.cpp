#include "transmit/TransmitPicture.h"

#include <QPainter>
#include <cmath>

namespace transmit {

std::optional<QImage> copyWithTransparency(const QImage& source) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        return std::nullopt;
    }
    // The alpha channel of a picture that has one is its mask; any other picture becomes opaque.
    return source.convertToFormat(QImage::Format_ARGB32);
}

std::optional<QImage> opaqueOnWhite(const QImage& decoded) {
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0) {
        return std::nullopt;
    }
    QImage opaque(decoded.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, decoded);
    return opaque;
}

QImage fittedToMode(const QImage& image, int width, int height) {
    QImage fitted(width, height, QImage::Format_RGB32);
    // White is what shows through the transparent parts of a dropped or pasted picture.
    fitted.fill(Qt::white);
    if (!image.isNull() && !fitted.isNull()) {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), image);
    }
    return fitted;
}

QSize shownSize(QSize imageSize, QSize viewSize) {
    if (imageSize.width() <= 0 || imageSize.height() <= 0) {
        return {};
    }
    const double ratioHeight = double(viewSize.height()) / imageSize.height();
    const double ratioWidth = double(viewSize.width()) / imageSize.width();
    const double ratio = ratioHeight > ratioWidth ? ratioWidth : ratioHeight;
    return QSize(int(std::trunc(imageSize.width() * ratio)), int(std::trunc(imageSize.height() * ratio)));
}

} // namespace transmit
