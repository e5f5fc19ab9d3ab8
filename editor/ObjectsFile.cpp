#include "ObjectsFile.h"

#include "DragCanvasModel.h"
#include "common/PictureCodecs.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace editor {

namespace {

qint64 pixelsOf(QSize size) {
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height();
}

void writeColour(LittleEndianWriter& out, const QColor& colour) {
    out.writeUInt32(static_cast<quint32>(colour.red()));
    out.writeUInt32(static_cast<quint32>(colour.green()));
    out.writeUInt32(static_cast<quint32>(colour.blue()));
}

// A component above 255 is taken by its low eight bits, as a colour value would keep it.
bool readColour(LittleEndianReader& in, QColor& colour) {
    quint32 r = 0;
    quint32 g = 0;
    quint32 b = 0;
    if (!in.readUInt32(r) || !in.readUInt32(g) || !in.readUInt32(b)) {
        return false;
    }
    colour = QColor(static_cast<int>(r & 255), static_cast<int>(g & 255), static_cast<int>(b & 255));
    return true;
}

// The low 32 bits of a position; read back as a signed number, so an object left of or above the
// canvas comes back there.
quint32 low32(qint64 value) {
    return static_cast<quint32>(static_cast<quint64>(value));
}

bool writeObject(LittleEndianWriter& out, const DragPic& pic, QString* why) {
    if (!WritePicture(out, pic.Image, why) || !WritePicture(out, pic.mask, why)) {
        return false;
    }
    out.writeBool(pic.isText);
    out.writeDouble(pic.scale);
    out.writeBool(pic.textBold);
    writeColour(out, pic.textColor);
    out.writeShortString(pic.textFont);
    out.writeBool(pic.textItalic);
    out.writeUInt32(sizeField(pic.textSize, pic.textOutline));
    out.writeShortString(pic.textString);
    out.writeBool(pic.textUnderlined);
    out.writeUInt32(low32(pic.x));
    out.writeUInt32(low32(pic.y));
    return true;
}

// A picture record as the file holds it: its PNG bytes and the size their header declares, not yet
// decoded. None for L = 0.
struct PictureRecord {
    QByteArray png;
    QSize size;
};

// One picture record; false when the length runs past the end or the bytes do not begin as a PNG
// file that declares its size. A size beyond what the picture reader takes is the budget's to
// refuse, by name.
bool readPictureRecord(LittleEndianReader& in, PictureRecord& record) {
    quint32 length = 0;
    if (!in.readUInt32(length)) {
        return false;
    }
    record = PictureRecord{};
    if (length == 0) {
        return true;
    }
    if (qsizetype(length) > in.remaining() || !in.readBytes(qsizetype(length), record.png)) {
        return false;
    }
    const std::optional<QSize> size = pictures::declaredPictureSize(record.png);
    if (!size || size->isEmpty()) {
        return false;
    }
    record.size = *size;
    return true;
}

// A mask keeps what the hit test reads, the red of every pixel, one byte a pixel.
QImage greyMask(const QImage& mask) {
    if (mask.isNull() || mask.format() == QImage::Format_Grayscale8) {
        return mask;
    }
    const QImage words = mask.convertToFormat(QImage::Format_RGB32);
    QImage grey(words.size(), QImage::Format_Grayscale8);
    if (words.isNull() || grey.isNull()) {
        return QImage();
    }
    for (int y = 0; y < words.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(words.constScanLine(y));
        uchar* to = grey.scanLine(y);
        for (int x = 0; x < words.width(); ++x) {
            to[x] = uchar(qRed(from[x]));
        }
    }
    return grey;
}

enum class Held { Picture, Mask };

// The picture a record holds, decoded and kept as the canvas holds it; false when its bytes do not
// decode to the size declared.
bool decodeRecord(const PictureRecord& record, Held held, QImage& picture) {
    if (record.png.isEmpty()) {
        picture = QImage();
        return true;
    }
    const std::optional<QImage> decoded = pictures::decodePng(record.png);
    if (!decoded || decoded->size() != record.size) {
        return false;
    }
    picture = held == Held::Picture ? decoded->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    : greyMask(*decoded);
    return !picture.isNull();
}

// An object's fields, its pictures still encoded.
struct ObjectRecord {
    DragPicRef pic;
    PictureRecord image;
    PictureRecord mask;
};

bool readObject(LittleEndianReader& in, ObjectRecord& record) {
    DragPic& pic = *record.pic;
    quint32 size = 0;
    qint32 x = 0;
    qint32 y = 0;
    if (!readPictureRecord(in, record.image) || !readPictureRecord(in, record.mask) ||
        !in.readBool(pic.isText) || !in.readDouble(pic.scale) || !in.readBool(pic.textBold) ||
        !readColour(in, pic.textColor) || !in.readShortString(pic.textFont) || !in.readBool(pic.textItalic) ||
        !in.readUInt32(size) || !in.readShortString(pic.textString) || !in.readBool(pic.textUnderlined) ||
        !in.readInt32(x) || !in.readInt32(y)) {
        return false;
    }
    if (!std::isfinite(pic.scale)) {
        return false;
    }
    const SizeAndOutline split = splitSizeField(size);
    pic.textSize = split.size;
    pic.textOutline = split.outline;
    pic.x = x;
    pic.y = y;
    if (pic.isText) {
        // Rendered anew from the fields when the canvas takes it.
        record.image = PictureRecord{};
        record.mask = PictureRecord{};
    } else if (!record.mask.png.isEmpty() && record.mask.size != record.image.size) {
        // A mask marks the picture's own pixels; one of another size marks nothing sure.
        record.mask = PictureRecord{};
    }
    return true;
}

// What the canvas will hold of an object, weighed.
bool weighObject(qint64 index, const DragPic& pic, QSize image, QSize mask, ObjectsBudget& budget) {
    if (pic.isText) {
        return budget.takeText(index, pic.textPictureSize());
    }
    return budget.takePicture(index, image) && budget.takeMask(index, mask);
}

bool readHeader(LittleEndianReader& in, HeaderSettings& header) {
    return in.readBool(header.on) && readColour(in, header.colour) && in.readBool(header.gradient) &&
           in.readShortString(header.text) && readColour(in, header.textColour);
}

} // namespace

quint32 sizeField(qint64 textSize, bool outline) {
    return static_cast<quint32>(static_cast<quint64>(textSize) + (outline ? kOutlineFlag : 0u));
}

SizeAndOutline splitSizeField(quint32 value) {
    const quint32 size = value & 1023u;
    return SizeAndOutline{static_cast<qint64>(size), value - size == kOutlineFlag};
}

bool ObjectsBudget::take(qint64 bytes, const QString& what) {
    if (exceeded_) {
        return false;
    }
    if (bytes < 0 || bytes > left_) {
        exceeded_ = true;
        refused_ = what;
        return false;
    }
    left_ -= bytes;
    return true;
}

namespace {

QString sized(const QString& what, QSize size) {
    return QStringLiteral("%1 (%2 x %3 pixels)").arg(what).arg(size.width()).arg(size.height());
}

// A picture beyond the picture reader's own limit is never held, whatever is left.
qint64 heldBytes(QSize picture, qint64 bytesPerPixel) {
    return pictures::pictureSizeAllowed(picture.width(), picture.height()) || picture.isEmpty()
               ? pixelsOf(picture) * bytesPerPixel
               : std::numeric_limits<qint64>::max();
}

} // namespace

bool ObjectsBudget::takeBackground(QSize picture) {
    return take(heldBytes(picture, kPictureBytesPerPixel),
                sized(QStringLiteral("the background picture"), picture));
}

bool ObjectsBudget::takeObjects(qint64 count) {
    return take(count * kObjectBytes, QStringLiteral("%1 objects").arg(count));
}

bool ObjectsBudget::takePicture(qint64 index, QSize picture) {
    return take(heldBytes(picture, kPictureBytesPerPixel),
                sized(QStringLiteral("the picture of object %1").arg(index + 1), picture));
}

bool ObjectsBudget::takeMask(qint64 index, QSize mask) {
    return take(heldBytes(mask, kMaskBytesPerPixel),
                sized(QStringLiteral("the mask of object %1").arg(index + 1), mask));
}

bool ObjectsBudget::takeText(qint64 index, QSize rendering) {
    return take(pixelsOf(rendering) * (kPictureBytesPerPixel + kMaskBytesPerPixel),
                sized(QStringLiteral("the text of object %1").arg(index + 1), rendering));
}

bool weighComposition(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                      ObjectsBudget& budget) {
    if (!budget.takeBackground(backgroundPic.size()) || !budget.takeObjects(qint64(pics.size()))) {
        return false;
    }
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const DragPic& pic = *pics[i];
        if (!weighObject(qint64(i), pic, pic.Image.size(), pic.mask.size(), budget)) {
            return false;
        }
    }
    return true;
}

QString tooLargeMessage(const char* opening, const ObjectsBudget& budget) {
    const QString start = QString::fromLatin1(opening);
    if (budget.refused().isEmpty()) {
        return start;
    }
    // "... objects file." becomes "... objects file: <what> goes beyond what one file may hold."
    return start.left(start.size() - 1) + QStringLiteral(": ") + budget.refused() +
           QStringLiteral(" goes beyond what one file may hold.");
}

bool WritePicture(LittleEndianWriter& out, const QImage& picture, QString* why) {
    if (picture.isNull()) {
        out.writeUInt32(0);
        return true;
    }
    const QByteArray png = pictures::encodePng(picture, why);
    if (png.isEmpty()) {
        return false;
    }
    out.writeUInt32(static_cast<quint32>(png.size()));
    out.writeBytes(png);
    return true;
}

CanvasContents snapshotOf(const DragCanvasModel& canvas) {
    CanvasContents contents;
    contents.backgroundColor = canvas.backgroundColor;
    contents.backgroundPic = canvas.backgroundPic;
    contents.pics.reserve(canvas.mPics.size());
    for (const DragPicRef& pic : canvas.mPics) {
        contents.pics.push_back(std::make_shared<DragPic>(*pic));
    }
    return contents;
}

bool WriteObjects(LittleEndianWriter& out, const CanvasContents& canvas, QString* why) {
    writeColour(out, canvas.backgroundColor);
    if (!WritePicture(out, canvas.backgroundPic, why)) {
        return false;
    }
    out.writeUInt32(static_cast<quint32>(canvas.pics.size()));
    for (const DragPicRef& pic : canvas.pics) {
        if (!writeObject(out, *pic, why)) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why) {
    return writeObjectsFile(header, snapshotOf(canvas), why);
}

std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const CanvasContents& canvas,
                                           QString* why) {
    // A file that Load would refuse is not written: the composition stays on the canvas instead.
    ObjectsBudget budget;
    if (!weighComposition(canvas.backgroundPic, canvas.pics, budget)) {
        if (why != nullptr) {
            *why = tooLargeMessage(kCompositionTooLarge, budget);
        }
        return std::nullopt;
    }
    LittleEndianWriter out;
    out.writeBool(header.on);
    writeColour(out, header.colour);
    out.writeBool(header.gradient);
    out.writeShortString(header.text);
    writeColour(out, header.textColour);
    if (!WriteObjects(out, canvas, why)) {
        return std::nullopt;
    }
    return out.bytes();
}

bool ReadObjects(LittleEndianReader& in, CanvasContents& contents, ObjectsBudget& budget,
                 const std::stop_token& stop, const PicturesDecoded& decoded) {
    quint32 count = 0;
    PictureRecord background;
    if (!readColour(in, contents.backgroundColor) || !readPictureRecord(in, background) ||
        !in.readUInt32(count)) {
        return false;
    }
    // Every record takes bytes and a share of the budget, so a count the rest of the file or the
    // budget cannot hold is refused before any object is made.
    if (qint64(count) > in.remaining() / kMinObjectRecordBytes) {
        return false;
    }
    if (!budget.takeBackground(background.size) || !budget.takeObjects(qint64(count))) {
        return false;
    }
    std::vector<ObjectRecord> records;
    records.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        ObjectRecord record{std::make_shared<DragPic>(), {}, {}};
        if (stop.stop_requested() || !readObject(in, record) ||
            !weighObject(qint64(i), *record.pic, record.image.size, record.mask.size, budget)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    // Everything fits: now the pictures are decoded.
    if (stop.stop_requested() || !decodeRecord(background, Held::Picture, contents.backgroundPic)) {
        return false;
    }
    qint64 decodedSoFar = 1;
    if (decoded) {
        decoded(decodedSoFar);
    }
    contents.pics.clear();
    contents.pics.reserve(count);
    for (ObjectRecord& record : records) {
        DragPic& pic = *record.pic;
        if (stop.stop_requested() || !decodeRecord(record.image, Held::Picture, pic.Image) ||
            !decodeRecord(record.mask, Held::Mask, pic.mask)) {
            return false;
        }
        record.image = PictureRecord{};
        record.mask = PictureRecord{};
        contents.pics.push_back(std::move(record.pic));
        ++decodedSoFar;
        if (decoded) {
            decoded(decodedSoFar);
        }
    }
    return true;
}

ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop,
                                   const PicturesDecoded& decoded) {
    LittleEndianReader in(bytes);
    ObjectsBudget budget;
    ObjectsFileReading reading;
    ObjectsFileContents contents;
    if (readHeader(in, contents.header) && ReadObjects(in, contents.canvas, budget, stop, decoded)) {
        reading.contents = std::move(contents);
    } else if (stop.stop_requested()) {
        reading.fault = ObjectsFileFault::Stopped;
    } else if (budget.exceeded()) {
        reading.fault = ObjectsFileFault::TooLarge;
        reading.failure = tooLargeMessage(kObjectsFileTooLarge, budget);
    } else {
        reading.fault = ObjectsFileFault::Damaged;
        reading.failure = QString::fromLatin1(kObjectsFileDamaged);
    }
    return reading;
}

ObjectsFileReading readObjectsFileAt(const QString& path, const std::stop_token& stop,
                                     const PicturesDecoded& decoded) {
    const auto refused = [](ObjectsFileFault fault, const QString& failure) {
        ObjectsFileReading reading;
        reading.fault = fault;
        reading.failure = failure;
        return reading;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(ObjectsFileFault::Unreadable, file.errorString());
    }
    if (file.size() > kMaxObjectsFileBytes) {
        return refused(ObjectsFileFault::TooLarge, QString::fromLatin1(kObjectsFileTooLarge));
    }
    // One byte beyond the size found shows a file that grew past the limit while it was read.
    const QByteArray bytes = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError) {
        return refused(ObjectsFileFault::Unreadable, file.errorString());
    }
    if (bytes.size() > kMaxObjectsFileBytes) {
        return refused(ObjectsFileFault::TooLarge, QString::fromLatin1(kObjectsFileTooLarge));
    }
    return readObjectsFile(bytes, stop, decoded);
}

} // namespace editor
