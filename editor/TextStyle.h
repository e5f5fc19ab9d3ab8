// The style a text object takes from the editor's style controls.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

namespace editor {

struct DragPic;

struct TextStyle {
    QString font; // the font menu's selected row (empty when none)
    qint64 size = 0;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    QColor color{0, 0, 0};
    bool outline = false;
};

// Writes all seven values into a text object; a picture object is left alone.
void applyTextStyle(DragPic& pic, const TextStyle& style);

} // namespace editor
