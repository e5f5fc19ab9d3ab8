#include "TextDrawing.h"

#include "DragPic.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <array>

namespace editor {

QFont textObjectFont(const DragPic& pic) {
    QFont font = QGuiApplication::font();
    // Asking for a family that is not installed would let the font matcher pick any face; the
    // application font is the one the rest of the station shows.
    if (!pic.textFont.isEmpty() && QFontDatabase::hasFamily(pic.textFont)) {
        font.setFamily(pic.textFont);
    }
    if (pic.textSize > 0) {
        // A size beyond the tallest text picture could only be cut off, and would make the font
        // engine rasterise glyphs of absurd size.
        font.setPixelSize(static_cast<int>(std::min<qint64>(pic.textSize, kMaxTextPictureHeight)));
    } else {
        font.setPixelSize(QFontInfo(font).pixelSize());
    }
    font.setBold(pic.textBold);
    font.setItalic(pic.textItalic);
    font.setUnderline(pic.textUnderlined);
    return font;
}

void DrawStringOutlined(QPainter& g, const QString& text, double x, double y) {
    const QPen textPen = g.pen();
    struct Ring {
        QColor color;
        double offset;
    };
    // Only the diagonals: the outline is built of four shifted copies per ring.
    const std::array<Ring, 2> rings{Ring{QColor(255, 255, 255), 2.0}, Ring{QColor(0, 0, 0), 1.0}};
    for (const Ring& ring : rings) {
        g.setPen(ring.color);
        const double d = ring.offset;
        g.drawText(QPointF(x - d, y - d), text);
        g.drawText(QPointF(x + d, y + d), text);
        g.drawText(QPointF(x - d, y + d), text);
        g.drawText(QPointF(x + d, y - d), text);
    }
    g.setPen(textPen);
    g.drawText(QPointF(x, y), text);
}

} // namespace editor
