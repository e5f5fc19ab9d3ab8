/*
 * Converts pictures to the pixel formats the editor works in: a source picture becomes a 32-bit
 * picture with a grey mask derived from its alpha, and a corner of the receive bitmap becomes a
 * fixed-size opaque picture. The two functions share only the size constant and keep no state.
 */
#include "PicturePreparation.h"

#include <QPainter>

namespace editor {

std::optional<PreparedPicture> preparePicture(const QImage& source) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        return std::nullopt;
    }
    PreparedPicture prepared;
    QImage mask(source.size(), QImage::Format_Grayscale8);
    // A QImage is null when its pixels could not be allocated; the converted picture is checked
    // likewise below.
    if (mask.isNull()) {
        return std::nullopt;
    }
    if (source.hasAlphaChannel()) {
        prepared.picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Straight (not premultiplied) alpha, one word per pixel.
        const QImage straight = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < straight.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
            uchar* to = mask.scanLine(y);
            for (int x = 0; x < straight.width(); ++x) {
                // The mask is inverted alpha: opaque 255 gives 0, clear 0 gives 255, and 64 gives
                // 191.
                to[x] = uchar(255 - qAlpha(from[x]));
            }
        }
    } else {
        prepared.picture = source.convertToFormat(QImage::Format_RGB32);
        mask.fill(0);
    }
    if (prepared.picture.isNull()) {
        return std::nullopt;
    }
    prepared.mask = std::move(mask);
    return prepared;
}

std::optional<QImage> receivedObjectPicture(const QImage& bitmap, QSize modeSize) {
    if (bitmap.isNull() || modeSize.width() <= 0 || modeSize.height() <= 0) {
        return std::nullopt;
    }
    QImage stretched(kReceivedObjectSize, QImage::Format_RGB32);
    stretched.fill(Qt::black);
    QPainter g(&stretched);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The plain copy: the words' colour without their alpha byte, so the picture is opaque.
    QImage plain = bitmap.convertToFormat(QImage::Format_ARGB32);
    plain.reinterpretAsFormat(QImage::Format_RGB32);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    // Each axis scales on its own: a 320 x 240 mode keeps its width and grows in height by
    // 256/240.
    g.drawImage(QRect(QPoint(0, 0), kReceivedObjectSize), plain, QRect(QPoint(0, 0), modeSize));
    return stretched;
}

} // namespace editor
