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
// arrive and every picture decode, and only then is anything handed back to be applied. The whole
// file has one budget of pixels besides, and every picture is weighed by its PNG header before it is
// decoded: a file of a few hundred kilobytes that declares gigabytes of pictures is refused having
// cost next to nothing.
#pragma once

#include "DragPic.h"
#include "app/core/LittleEndianStream.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>
#include <stop_token>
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

// What one objects file may bring in pixels: as many as four 1024 x 768 canvases (12 MB of pixels).
// It covers every picture the file holds (background, pictures, masks, the stored renderings of text
// objects) and the fresh rendering and mask each text object gets when the canvas takes it. Every
// object costs kObjectPixels besides, for its own memory, so that a file of countless empty objects
// is refused too (at most 12,288 objects). Save refuses a composition beyond the budget, so that
// every file the editor writes can be loaded again.
inline constexpr qint64 kObjectsFilePixelBudget = qint64(4) * 1024 * 768;
inline constexpr qint64 kObjectPixels = 256;
// The largest file read: room for the budget's pixels at 16 bits a channel stored without
// compression, and a megabyte. A file the editor writes takes at most 20 MB (its 8-bit pictures,
// even stored uncompressed, and the most records the budget allows, with their texts), so a larger
// file is refused by its size alone.
inline constexpr qint64 kMaxObjectsFileBytes = kObjectsFilePixelBudget * 8 + (qint64(1) << 20);

// The budget as a file is read: what is left of it.
class PixelBudget {
public:
    explicit PixelBudget(qint64 pixels = kObjectsFilePixelBudget) : left_(pixels) {}
    // Takes the pixels when they fit what is left; otherwise takes nothing and marks the budget
    // exceeded.
    bool take(qint64 pixels);
    bool exceeded() const { return exceeded_; }

private:
    qint64 left_;
    bool exceeded_ = false;
};

// What an object costs the budget: its picture and mask, a text object's fresh rendering and mask,
// and kObjectPixels.
qint64 objectPixels(const DragPic& pic);
// What a composition costs: its background picture and every object.
qint64 compositionPixels(const QImage& backgroundPic, const std::vector<DragPicRef>& pics);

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
// The whole file: the header settings, then the canvas. None, with the reason, when the composition
// is beyond the budget or a picture could not be encoded.
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why);

// One picture record into picture: a fresh premultiplied ARGB copy, or null for L = 0. False when the
// length runs past the end, the bytes are not a whole PNG file, or the picture its header declares is
// beyond what is left of the budget (then the budget says so, and nothing was decoded).
bool ReadPicture(LittleEndianReader& in, QImage& picture, PixelBudget& budget);
// The background and the objects; false when any field is missing or damaged, the budget runs out or
// stop is asked for (looked at before every object). Text objects come back with their stored
// rendering; the canvas renders them anew when it takes them.
bool ReadObjects(LittleEndianReader& in, CanvasContents& contents, PixelBudget& budget,
                 const std::stop_token& stop = {});

enum class ObjectsFileFault {
    None,
    Unreadable, // the file could not be opened or read
    Damaged,    // short, damaged or a picture that does not decode: not an objects file
    TooLarge,   // beyond the byte limit or the pixel budget
    Stopped,    // the reading was asked to stop
};

struct ObjectsFileReading {
    std::optional<ObjectsFileContents> contents; // the whole file, or none
    ObjectsFileFault fault = ObjectsFileFault::None;
    QString failure; // why there is none, in words for the user
};

// The messages of a refused file.
inline constexpr char kObjectsFileDamaged[] = "It is not an objects file, or it is damaged.";
inline constexpr char kObjectsFileTooLarge[] = "The file is too large for an objects file.";

// The whole file in bytes.
ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop = {});
// The whole file at path; a file beyond kMaxObjectsFileBytes is refused by its size, unread.
ObjectsFileReading readObjectsFileAt(const QString& path, const std::stop_token& stop = {});

} // namespace editor
