/*
 * Finds which part of the receive bitmap is the picture, and copies, renders and scales it.
 * receivedImageSize checks the engine's mode data and gives the size that the other functions can
 * work with. Reads are clipped to the bitmap, while a rendered picture keeps the full size asked
 * for, on white. No state is kept between calls.
 */
#include "images/ReceivedPicture.h"

#include <QFont>
#include <QPainter>
#include <cmath>

namespace images {

std::optional<QSize> receivedImageSize(const engine::SstvStatusClass& status) {
    const std::int64_t index = status.sstvModeIndex;
    // Checked while still 64 bits wide, before the cast to qsizetype, which may be narrower. An
    // empty mode list fails here too, as 0 >= 0.
    if (index < 0 || index >= status.sstvModes.size()) {
        return std::nullopt;
    }
    const engine::SstvModeClass& mode = status.sstvModes.at(qsizetype(index));
    if (mode.pixelsPerLine < 1 || mode.numLines < 1 || mode.pixelsPerLine > kMaxModeSide ||
        mode.numLines > kMaxModeSide) {
        return std::nullopt;
    }
    // Both sides lie within 1 to kMaxModeSide here, so the casts to int lose nothing.
    return QSize(int(mode.pixelsPerLine), int(mode.numLines));
}

QImage copyReceivedRegion(const QImage& bitmap, QSize size) {
    return bitmap.copy(QRect(QPoint(0, 0), size).intersected(bitmap.rect()));
}

QImage receivedPicture(const QImage& bitmap, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QRect region = QRect(QPoint(0, 0), size).intersected(bitmap.rect());
    QPainter painter(&picture);
    // The pixels as they are, whatever their alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), bitmap, region);
    return picture;
}

int informationTextSize(int pictureWidth) {
    return pictureWidth < 320 ? 6 : 13;
}

QImage renderReceivedPicture(const QImage& bitmap, QSize size, const QString& informationText) {
    if (informationText.isEmpty()) {
        return receivedPicture(bitmap, size);
    }
    QImage picture(size.width(), size.height() + kInformationStripHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QRect region = QRect(QPoint(0, 0), size).intersected(bitmap.rect());
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), bitmap, region);
    // Source was for copying the pixels; the text is blended over the white strip.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font;
    font.setPixelSize(informationTextSize(size.width()));
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    // For a picture 256 lines high the image has 272 rows and the baseline is at y = 271. The text
    // is not wrapped, so one too long for the picture is cut at the right edge.
    painter.drawText(QPoint(10, size.height() + kInformationStripHeight - 1), informationText);
    return picture;
}

QSize scaledViewSize(QSize picture, QSize view) {
    if (picture.isEmpty() || view.isEmpty()) {
        return {};
    }
    // A 320 x 256 picture in an 800 x 512 view gives hr = 2.0 and wr = 2.5, so the height limits
    // and the result is 640 x 512. A very flat picture can truncate to a side of 0, which makes
    // the returned size empty.
    const double hr = double(view.height()) / picture.height();
    const double wr = double(view.width()) / picture.width();
    // The side that limits the scale fills the view exactly, without a rounding error costing it a
    // pixel; the other is truncated.
    if (hr > wr) {
        return QSize(view.width(), int(std::trunc(picture.height() * wr)));
    }
    return QSize(int(std::trunc(picture.width() * hr)), view.height());
}

} // namespace images
