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
// file has one budget of memory besides, weighed from the PNG headers before anything is decoded.
#pragma once

#include "DragPic.h"
#include "common/LittleEndianStream.h"
#include "common/PictureCodecs.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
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

// What the editor holds of a picture: four bytes a pixel (premultiplied ARGB); of a hit-test mask,
// one (grey). A text object holds its rendering and its mask.
inline constexpr qint64 kPictureBytesPerPixel = 4;
inline constexpr qint64 kMaskBytesPerPixel = 1;
// What one objects file may bring into memory: one picture at the picture reader's own limit with its
// mask (320 MiB), as Load Image can add, and four 1024 x 768 canvases of pictures with their masks
// besides (15 MiB). It covers the background, every picture object's picture and mask, and the
// rendering and mask each text object gets when the canvas takes it (a text object's stored
// rendering is not kept: the canvas renders it anew). Every object costs kObjectBytes besides, for
// its own memory and the canvas's time over it, so that a file of countless empty objects is refused
// too (at most 16,384 objects). Save weighs a composition exactly as Load does and refuses one beyond
// the budget, so that every file the editor writes can be loaded again.
inline constexpr qint64 kObjectsFileByteBudget =
    (pictures::kMaxImagePixels + qint64(4) * 1024 * 768) * (kPictureBytesPerPixel + kMaskBytesPerPixel);
inline constexpr qint64 kObjectBytes = kObjectsFileByteBudget / 16384;
// The largest file read: the budget and a quarter (a picture the editor writes takes at most its
// bytes in memory and the little deflate adds, and its mask far less) and 16 MiB for the records
// and their texts, so a larger file is refused by its size alone.
inline constexpr qint64 kMaxObjectsFileBytes =
    kObjectsFileByteBudget + kObjectsFileByteBudget / 4 + (qint64(16) << 20);

// The weighing of a composition against the budget, thing by thing, in the order the file holds
// them; Save and Load weigh alike through it. The first thing that does not fit is remembered, to
// name it to the user.
class ObjectsBudget {
public:
    explicit ObjectsBudget(qint64 bytes = kObjectsFileByteBudget) : left_(bytes) {}
    bool takeBackground(QSize picture);
    // The objects' own share, before any of them.
    bool takeObjects(qint64 count);
    // Object `index` (0 at the bottom): a picture object's picture and mask as held, a text object's
    // rendering and mask at the size it renders to.
    bool takePicture(qint64 index, QSize picture);
    bool takeMask(qint64 index, QSize mask);
    bool takeText(qint64 index, QSize rendering);
    bool exceeded() const { return exceeded_; }
    // What did not fit, with its size: "the picture of object 2 (8192 x 8192 pixels)"; empty while
    // everything has.
    const QString& refused() const { return refused_; }

private:
    bool take(qint64 bytes, const QString& what);

    qint64 left_;
    bool exceeded_ = false;
    QString refused_;
};

// What a composition costs: its background picture and every object, weighed as Load weighs them.
// False, with the budget saying what did not fit, for one beyond it.
bool weighComposition(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                      ObjectsBudget& budget);

// The message of a composition or file beyond the budget, naming what did not fit.
QString tooLargeMessage(const char* opening, const ObjectsBudget& budget);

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
// What the canvas holds, as a copy of its own that later changes to the canvas leave as it is (the
// pictures are shared until either side changes them): for a save written on a worker.
CanvasContents snapshotOf(const DragCanvasModel& canvas);
// The canvas's background colour and picture, then its objects bottom to top.
bool WriteObjects(LittleEndianWriter& out, const CanvasContents& canvas, QString* why);
// The whole file: the header settings, then the canvas. None, with the reason, when the composition
// is beyond the budget or a picture could not be encoded.
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const CanvasContents& canvas,
                                           QString* why);
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why);

// The background and the objects; false when any field is missing or damaged, the budget runs out or
// stop is asked for. The whole file is weighed first, every picture by its PNG header, and only then
// is any picture decoded (stop is looked at before each): a file of a few hundred kilobytes that
// declares gigabytes of pictures is refused having cost next to nothing. Pictures come back
// premultiplied ARGB, masks grey. Text objects come back without their stored rendering, which is
// checked as a PNG and dropped: the canvas renders them anew from their fields when it takes them.
//
// decoded, when given, is told on the reading thread how many pictures are decoded so far, after
// each: the background picture counts one, each object's picture and mask one more.
using PicturesDecoded = std::function<void(qint64 decoded)>;
bool ReadObjects(LittleEndianReader& in, CanvasContents& contents, ObjectsBudget& budget,
                 const std::stop_token& stop = {}, const PicturesDecoded& decoded = {});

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

// The messages of a refused file; a file beyond the budget gets the second with what did not fit.
inline constexpr char kObjectsFileDamaged[] = "It is not an objects file, or it is damaged.";
inline constexpr char kObjectsFileTooLarge[] = "The file is too large for an objects file.";
inline constexpr char kCompositionTooLarge[] = "The composition is too large for an objects file.";

// The whole file in bytes.
ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop = {},
                                   const PicturesDecoded& decoded = {});
// The whole file at path; a file beyond kMaxObjectsFileBytes is refused by its size, unread.
ObjectsFileReading readObjectsFileAt(const QString& path, const std::stop_token& stop = {},
                                     const PicturesDecoded& decoded = {});

} // namespace editor
