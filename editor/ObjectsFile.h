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
// Writing goes straight into the file: each picture is compressed once into it and its length filled
// in afterwards, so no picture's PNG and no whole file is held in memory. Reading is all or nothing:
// every count and length is bounded by the bytes left, every field must arrive and every picture
// decode, and only then is anything handed back to be applied. The whole file has one budget of
// memory besides, the same as a composition on the canvas has, weighed from the PNG headers before
// any picture is read whole: a file refused costs the reading of its fields.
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

// What the editor holds of a picture: four bytes a pixel (RGB32, or premultiplied ARGB with
// transparency); of a hit-test mask, one (grey). A text object holds its rendering and its mask.
inline constexpr qint64 kPictureBytesPerPixel = 4;
inline constexpr qint64 kMaskBytesPerPixel = 1;
// What one composition may hold in memory, and so what one objects file may bring into it: 512 MiB.
// That is eight camera photos of 4000 x 3000 with their masks (480 MB) beside a canvas-sized
// background, or one picture at the picture reader's own limit (8192 x 8192, 320 MiB with its mask)
// beside three such photos. It covers the background, every picture object's picture and mask, and
// the rendering and mask each text object gets when the canvas takes it (a text object's stored
// rendering is not kept: the canvas renders it anew). Every object costs kObjectBytes besides, for
// its own memory and the canvas's time over it, so that a file of countless empty objects is refused
// too (at most 16,384 objects). The editor refuses a picture, when it is added, that would take the
// composition beyond this; Save weighs a composition exactly as Load does and refuses one beyond it
// (text grown beyond it), so that every file the editor writes can be loaded again.
inline constexpr qint64 kObjectsFileByteBudget = qint64(512) * 1024 * 1024;
inline constexpr qint64 kObjectBytes = kObjectsFileByteBudget / 16384;
// The largest file read: the budget and a quarter (a picture the editor writes takes at most its
// bytes in memory and the little deflate adds, and its mask far less) and 16 MiB for the records
// and their texts, so a larger file is refused by its size alone.
inline constexpr qint64 kMaxObjectsFileBytes =
    kObjectsFileByteBudget + kObjectsFileByteBudget / 4 + (qint64(16) << 20);

// The weighing of a composition against the budget, thing by thing, in the order the file holds
// them; Save, Load and the adding of a picture weigh alike through it. The first thing that does not
// fit is remembered, named as the user made it: pictures are counted among the picture objects from
// the bottom, texts among the text objects.
class ObjectsBudget {
public:
    explicit ObjectsBudget(qint64 bytes = kObjectsFileByteBudget) : left_(bytes) {}
    bool takeBackground(QSize picture);
    // The objects' own share, before any of them.
    bool takeObjects(qint64 count);
    // The next picture object, its picture and mask as held.
    bool takePicture(QSize picture, QSize mask);
    // The next text object, its rendering and mask at the size it renders to.
    bool takeText(QSize rendering);
    bool exceeded() const { return exceeded_; }
    // What did not fit: "picture 6, 4000 x 3000 pixels"; empty while everything has.
    const QString& refused() const { return refused_; }

private:
    bool take(qint64 bytes, const QString& what);

    qint64 left_;
    qint64 pictures_ = 0;
    qint64 texts_ = 0;
    bool exceeded_ = false;
    QString refused_;
};

// What a composition costs: its background picture and every object, weighed as Load weighs them.
// False, with the budget saying what did not fit, for one beyond it.
bool weighComposition(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                      ObjectsBudget& budget);

// Why a picture of that size, with its mask, cannot join the composition, in words for the user
// ("Picture 7, 4000 x 3000 pixels, ..."); none when it fits.
std::optional<QString> pictureRefusal(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                                      QSize picture);

// The messages of a composition (on Save) or a file (on Load) beyond the budget, naming what did
// not fit and saying what to do.
QString compositionTooLarge(const ObjectsBudget& budget);
QString fileTooLarge(const ObjectsBudget& budget);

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

// The file as it is written: its fields gather in `fields` and go to the device before each picture,
// which is compressed straight into the device (told of each row to compressed, when given).
struct ObjectsFileSink {
    QIODevice& device;
    LittleEndianWriter fields;
    pictures::RowCompressed compressed;
};

// One picture record: its length, filled in once the PNG file behind it is written. False with the
// reason when the picture could not be encoded or the device not written (the device must be
// random-access, as a file is).
bool WritePicture(ObjectsFileSink& out, const QImage& picture, QString* why);
// What the canvas holds, as a copy of its own that later changes to the canvas leave as it is (the
// pictures are shared until either side changes them): for a save written on a worker.
CanvasContents snapshotOf(const DragCanvasModel& canvas);
// The canvas's background colour and picture, then its objects bottom to top.
bool WriteObjects(ObjectsFileSink& out, const CanvasContents& canvas, QString* why);
// The whole file into a random-access device: the header settings, then the canvas. False, with the
// reason, when the composition is beyond the budget (nothing is written then), a picture could not
// be encoded or the device not written.
bool writeObjectsFile(QIODevice& device, const HeaderSettings& header, const CanvasContents& canvas,
                      QString* why, const pictures::RowCompressed& compressed = {});
// The whole file's bytes, as above.
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const CanvasContents& canvas,
                                           QString* why);
std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why);

// The background and the objects; false when any field is missing or damaged, the budget runs out or
// stop is asked for. The whole file is weighed first, every picture by its PNG header alone (its
// other bytes skipped), and only then is each picture read and decoded, one at a time (stop is
// looked at before each): a file that declares more pictures than the budget holds is refused having
// cost next to nothing, however large it is. Pictures come back as the canvas holds an added one
// (RGB32, or premultiplied ARGB with transparency), masks grey. Text objects come back without their stored
// rendering, which is checked as a PNG and dropped: the canvas renders them anew from their fields when it
// takes them.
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

// The messages of a refused file; a file beyond the budget gets fileTooLarge's, with what did not fit.
inline constexpr char kObjectsFileDamaged[] = "It is not an objects file, or it is damaged.";
inline constexpr char kObjectsFileTooLarge[] = "The file is too large for an objects file.";

// The whole file in bytes, or from a random-access device's position to its end.
ObjectsFileReading readObjectsFile(QIODevice& device, const std::stop_token& stop = {},
                                   const PicturesDecoded& decoded = {});
ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop = {},
                                   const PicturesDecoded& decoded = {});
// The whole file at path, read a field at a time; a file beyond kMaxObjectsFileBytes is refused by
// its size, unread.
ObjectsFileReading readObjectsFileAt(const QString& path, const std::stop_token& stop = {},
                                     const PicturesDecoded& decoded = {});

} // namespace editor
