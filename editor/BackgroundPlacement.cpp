/*
 * Works out the size a source picture takes on the canvas, then paints it at that size onto a
 * fresh white picture.
 */
#include "BackgroundPlacement.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace editor {

std::optional<QSize> backgroundTargetSize(QSize source, QSize canvas, qint64 startingYpos, bool stretch) {
    if (source.width() <= 0 || source.height() <= 0) {
        return std::nullopt;
    }
    if (stretch) {
        // A 256-pixel canvas with an offset of 32 leaves 224; an offset beyond the canvas gives 0,
        // not a negative height.
        const qint64 below = std::max<qint64>(0, qint64(canvas.height()) - startingYpos);
        return QSize(canvas.width(), static_cast<int>(std::min<qint64>(below, canvas.height())));
    }
    const double rH = double(canvas.height()) / double(source.height());
    const double rW = double(canvas.width()) / double(source.width());
    // The smaller ratio keeps both sides inside: 640 x 320 on 320 x 256 gives 0.5 and 0.8, so 320
    // x 160.
    const double scale = rH > rW ? rW : rH;
    return QSize(static_cast<int>(std::trunc(source.width() * scale)),
                 static_cast<int>(std::trunc(source.height() * scale)));
}

std::optional<QImage> placedBackground(const QImage& source, QSize canvas, qint64 startingYpos,
                                       bool stretch) {
    const std::optional<QSize> target = backgroundTargetSize(source.size(), canvas, startingYpos, stretch);
    if (!target || canvas.isEmpty()) {
        return std::nullopt;
    }
    QImage placed(canvas, QImage::Format_RGB32);
    if (placed.isNull()) {
        return std::nullopt;
    }
    placed.fill(Qt::white);
    // A very thin source can truncate to a side of 0, which leaves the picture plain white.
    if (!target->isEmpty()) {
        QPainter g(&placed);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(QPoint(0, 0), *target), source);
    }
    return placed;
}

} // namespace editor
