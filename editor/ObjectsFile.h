// The editor's objects file: the header bar's settings, then the canvas's background colour and
// picture and every object bottom to top, field after field with nothing between them, little-endian
// like the preferences. Pictures travel inside as PNG files.
//
//   header on            Boolean (1 byte)
//   header colour        Colour (three UInt32: red, green, blue)
//   header gradient      Boolean
//   header text          PString (length byte, UTF-8 bytes)
//   header text colour   Colour
//   background colour    Colour
//   background picture   picture record (UInt32 L, then L bytes of PNG; L = 0 for none)
//   object count N       UInt32
//   N objects, each:     picture, mask (picture records), isText, scale (Double), bold, colour, font,
//                        italic, size + 1024 when outlined (UInt32), text, underlined, x, y (32 bits)
//
// Reading is all or nothing: every count and length is bounded by the bytes left, every field must
// arrive and every picture decode, and only then is anything handed back to be applied.
#pragma once

#include "DragPic.h"
#include "app/core/LittleEndianStream.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace editor {

class DragCanvasModel;

// The header bar's five settings as the file carries them.
struct HeaderSettings {
    bool on = false;
    QColor colour;
    bool gradient = false;
    QString text;
    QColor textColour;
};

// What the file holds of the canvas.
struct CanvasContents {
    QColor backgroundColor;
    QImage backgroundPic;         // null for none
    std::vector<DragPicRef> pics; // bottom to top
};

struct ObjectsFileContents {
    HeaderSettings header;
    CanvasContents canvas;
};

// The bytes an object record takes at the least: two empty pictures, empty font and text.
inline constexpr qsizetype kMinObjectRecordBytes = 46;
// The size field's outline flag.
inline constexpr quint32 kOutlineFlag = 1024;

// The size field of a text size and outline: the low 32 bits of size + 1024 when outlined.
quint32 sizeField(qint64 textSize, bool outline);
// The size and outline a size field stands for: the low ten bits, outlined exactly when nothing but
// 1024 lies above them.
struct SizeAndOutline {
    qint64 size;
    bool outline;
};
SizeAndOutline splitSizeField(quint32 value);

// One picture record; false with the reason when the picture could not be encoded.
bool WritePicture(LittleEndianWriter& out, const QImage& picture, QString* why);
// The canvas's background colour and picture, then its objects bottom to top.
bool WriteObjects(LittleEndianWriter& out, const DragCanvasModel& canvas, QString* why);
// The whole file: the header settings, then the canvas. None, with the reason, when a picture could
// not be encoded.
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why);

// One picture record into picture: a fresh premultiplied ARGB copy, or null for L = 0. False when the
// length runs past the end or the bytes are not a whole PNG file.
bool ReadPicture(LittleEndianReader& in, QImage& picture);
// The background and the objects; false when any field is missing or damaged. Text objects come back
// with their stored rendering; the canvas renders them anew when it takes them.
bool ReadObjects(LittleEndianReader& in, CanvasContents& contents);
// The whole file, or none when it is short, damaged or holds a picture that does not decode.
std::optional<ObjectsFileContents> readObjectsFile(const QByteArray& bytes);

} // namespace editor
