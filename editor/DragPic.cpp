#include "DragPic.h"

#include "TextDrawing.h"
#include "TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// A measured length cut to whole pixels and bounded; 0 when it cannot be a picture's side.
int wholePixels(double length, int limit) {
    if (!(length >= 1.0)) {
        return 0;
    }
    return static_cast<int>(std::min(std::trunc(length), static_cast<double>(limit)));
}

// Where a text object's rendering puts its text, and the picture's size; an empty size when the
// text renders to nothing.
struct TextLayout {
    QFont font;
    double textWidth = 0;
    double lineHeight = 0;
    double ascent = 0;
    QSize size;
};

TextLayout layoutOf(const DragPic& pic) {
    TextLayout layout;
    layout.font = textObjectFont(pic);
    const QFontMetricsF metrics(layout.font);
    layout.textWidth = metrics.horizontalAdvance(pic.textString);
    layout.lineHeight = metrics.lineSpacing();
    layout.ascent = metrics.ascent();
    const int w = wholePixels(layout.textWidth + 20.0, kMaxTextPictureWidth);
    const int h = wholePixels(layout.lineHeight, kMaxTextPictureHeight);
    if (w > 0 && h > 0) {
        layout.size = QSize(w, h);
    }
    return layout;
}

} // namespace

QSize DragPic::textPictureSize() const {
    return isText ? layoutOf(*this).size : QSize();
}

void DragPic::UpdateTextPicture(bool edited) {
    if (!isText) {
        return;
    }
    const TextLayout layout = layoutOf(*this);
    if (layout.size.isEmpty()) {
        return;
    }
    const int w = layout.size.width();
    const int h = layout.size.height();
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    QImage newMask(w, h, QImage::Format_Grayscale8);
    if (picture.isNull() || newMask.isNull()) {
        return; // out of memory: the previous rendering stays
    }
    picture.fill(edited ? kEditingBackground : QColor(Qt::transparent));
    newMask.fill(0);
    {
        QPainter g(&picture);
        g.setRenderHint(QPainter::TextAntialiasing);
        g.setFont(layout.font);
        g.setPen(textColor);
        const double x0 = w / 2.0 - layout.textWidth / 2.0;
        const double y0 = h / 2.0 - layout.lineHeight / 2.0 + layout.ascent;
        if (textOutline) {
            DrawStringOutlined(g, textString, x0, y0);
        } else {
            g.drawText(QPointF(x0, y0), textString);
        }
    }
    Image = std::move(picture);
    mask = std::move(newMask);
}

void DragPic::keystroke(const QString& key) {
    if (!isText || key.isEmpty()) {
        return;
    }
    const char16_t k = key.front().unicode();
    if (k == 8 || k == 127) {
        if (textString.isEmpty()) {
            return;
        }
        // The last character, whole: a pair of surrogates (text read from an objects file may hold
        // any character) goes together.
        const qsizetype n = textString.size();
        const bool pair =
            n >= 2 && textString.at(n - 1).isLowSurrogate() && textString.at(n - 2).isHighSurrogate();
        textString.chop(pair ? 2 : 1);
        UpdateTextPicture(true);
    } else if (k >= 32 && k <= 122) {
        textString.append(key);
        UpdateTextPicture(true);
    }
}

void applyTextStyle(DragPic& pic, const TextStyle& style) {
    if (!pic.isText) {
        return;
    }
    pic.textFont = style.font;
    pic.textSize = style.size;
    pic.textBold = style.bold;
    pic.textItalic = style.italic;
    pic.textUnderlined = style.underlined;
    pic.textColor = style.color;
    pic.textOutline = style.outline;
}

} // namespace editor
