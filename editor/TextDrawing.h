// Text drawing shared by the text objects and the header bar.
#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>

class QPainter;

namespace editor {

struct DragPic;

// The font a text object draws with: its family at `textSize` pixels with its bold, italic and
// underline. An empty or uninstalled family draws in the application font, and a size of 0 or less
// at that font's own size.
QFont textObjectFont(const DragPic& pic);

// Draws `text` with its baseline point at (x, y) ringed by an outline: white at the four diagonal
// offsets of 2 pixels, black at the four diagonal offsets of 1 pixel, then the text itself in the
// painter's current pen colour on top.
void DrawStringOutlined(QPainter& g, const QString& text, double x, double y);

} // namespace editor
