#include "ObjectsFile.h"

#include "DragCanvasModel.h"
#include "common/PictureCodecs.h"
#include "common/PictureFiles.h"

#include <QBuffer>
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

bool writeObject(ObjectsFileSink& sink, const DragPic& pic, QString* why) {
    if (!WritePicture(sink, pic.Image, why) || !WritePicture(sink, pic.mask, why)) {
        return false;
    }
    LittleEndianWriter& out = sink.fields;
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

// The fields gathered so far go to the device.
bool flushFields(ObjectsFileSink& sink, QString* why) {
    const QByteArray fields = sink.fields.take();
    if (sink.device.write(fields) != fields.size()) {
        if (why != nullptr) {
            *why = sink.device.errorString();
        }
        return false;
    }
    return true;
}

// A picture record as the file holds it: where its PNG file lies and the size its header declares,
// not yet read. Length 0 for none.
struct PictureRecord {
    qsizetype offset = 0;
    quint32 length = 0;
    QSize size;
};

// A PNG file's signature and IHDR chunk, where its size is.
constexpr qsizetype kPngHeaderBytes = 33;

// One picture record, its PNG file's header read and the rest skipped; false when the length runs
// past the end or the bytes do not begin as a PNG file that declares its size. A size beyond what the
// picture reader takes is the budget's to refuse, by name.
bool readPictureRecord(LittleEndianReader& in, PictureRecord& record) {
    quint32 length = 0;
    if (!in.readUInt32(length)) {
        return false;
    }
    record = PictureRecord{};
    if (length == 0) {
        return true;
    }
    record.offset = in.position();
    record.length = length;
    QByteArray header;
    if (qsizetype(length) > in.remaining() || qsizetype(length) < kPngHeaderBytes ||
        !in.readBytes(kPngHeaderBytes, header) || !in.skip(qsizetype(length) - kPngHeaderBytes) ||
        pictures::pictureFormatOfContents(header) != pictures::PictureFormat::Png) {
        return false;
    }
    const std::optional<QSize> size = pictures::declaredPictureSize(header);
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

// The picture a record holds, read, decoded and kept as the canvas holds an added one; false when
// its bytes do not decode to the size declared. Its bytes are let go as soon as it is decoded.
bool decodeRecord(LittleEndianReader& in, const PictureRecord& record, Held held, QImage& picture) {
    if (record.length == 0) {
        picture = QImage();
        return true;
    }
    QByteArray png;
    if (!in.seek(record.offset) || !in.readBytes(qsizetype(record.length), png)) {
        return false;
    }
    const std::optional<QImage> decoded = pictures::decodePng(png);
    png = QByteArray();
    if (!decoded || decoded->size() != record.size) {
        return false;
    }
    if (held == Held::Mask) {
        picture = greyMask(*decoded);
    } else {
        // Drawn at every paint: opaque pictures stay RGB32, as an added photo is held.
        picture = decoded->hasAlphaChannel() ? decoded->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                             : *decoded;
    }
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
    } else if (record.mask.length != 0 && record.mask.size != record.image.size) {
        // A mask marks the picture's own pixels; one of another size marks nothing sure.
        record.mask = PictureRecord{};
    }
    return true;
}

// What the canvas will hold of an object, weighed.
bool weighObject(const DragPic& pic, QSize image, QSize mask, ObjectsBudget& budget) {
    if (pic.isText) {
        return budget.takeText(pic.textPictureSize());
    }
    return budget.takePicture(image, mask);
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
    return QStringLiteral("%1, %2 x %3 pixels").arg(what).arg(size.width()).arg(size.height());
}

// A picture beyond the picture reader's own limit is never held, whatever is left.
qint64 heldBytes(QSize picture, qint64 bytesPerPixel) {
    return pictures::pictureSizeAllowed(picture.width(), picture.height()) || picture.isEmpty()
               ? pixelsOf(picture) * bytesPerPixel
               : std::numeric_limits<qint64>::max();
}

qint64 sum(qint64 a, qint64 b) {
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// The limit in the user's words, for the messages.
QString budgetInWords() {
    return QStringLiteral("%1 MB of pictures in memory, such as eight photos of 12 megapixels")
        .arg(kObjectsFileByteBudget >> 20);
}

} // namespace

bool ObjectsBudget::takeBackground(QSize picture) {
    return take(heldBytes(picture, kPictureBytesPerPixel),
                sized(QStringLiteral("the background picture"), picture));
}

bool ObjectsBudget::takeObjects(qint64 count) {
    return take(count * kObjectBytes, QStringLiteral("%1 objects").arg(count));
}

bool ObjectsBudget::takePicture(QSize picture, QSize mask) {
    ++pictures_;
    return take(sum(heldBytes(picture, kPictureBytesPerPixel), heldBytes(mask, kMaskBytesPerPixel)),
                sized(QStringLiteral("picture %1").arg(pictures_), picture));
}

bool ObjectsBudget::takeText(QSize rendering) {
    ++texts_;
    return take(pixelsOf(rendering) * (kPictureBytesPerPixel + kMaskBytesPerPixel),
                sized(QStringLiteral("text %1").arg(texts_), rendering));
}

bool weighComposition(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                      ObjectsBudget& budget) {
    if (!budget.takeBackground(backgroundPic.size()) || !budget.takeObjects(qint64(pics.size()))) {
        return false;
    }
    for (const DragPicRef& pic : pics) {
        if (!weighObject(*pic, pic->Image.size(), pic->mask.size(), budget)) {
            return false;
        }
    }
    return true;
}

std::optional<QString> pictureRefusal(const QImage& backgroundPic, const std::vector<DragPicRef>& pics,
                                      QSize picture) {
    ObjectsBudget budget;
    if (weighComposition(backgroundPic, pics, budget) && budget.takeObjects(1) &&
        budget.takePicture(picture, picture)) {
        return std::nullopt;
    }
    // What the canvas holds already fits (the editor saw to that), so what does not is this picture;
    // named as the next picture it would have been.
    qint64 pictures = 1;
    for (const DragPicRef& pic : pics) {
        pictures += pic->isText ? 0 : 1;
    }
    const QString what = sized(QStringLiteral("Picture %1").arg(pictures), picture);
    return what + QStringLiteral(", cannot be added: with what the canvas holds it would go beyond what "
                                 "one composition may hold (%1), and the objects file could not keep it. "
                                 "Remove a picture from the canvas, or add a smaller copy of this one.")
                      .arg(budgetInWords());
}

QString compositionTooLarge(const ObjectsBudget& budget) {
    return QStringLiteral("The composition is too large for an objects file: %1, goes beyond what one "
                          "composition may hold (%2). Remove an object or make it smaller, then save again.")
        .arg(budget.refused(), budgetInWords());
}

QString fileTooLarge(const ObjectsBudget& budget) {
    return QStringLiteral("The file is too large for an objects file: %1, goes beyond what one composition "
                          "may hold (%2). Where it was made, save it again with fewer or smaller pictures.")
        .arg(budget.refused(), budgetInWords());
}

bool WritePicture(ObjectsFileSink& out, const QImage& picture, QString* why) {
    if (picture.isNull()) {
        out.fields.writeUInt32(0);
        return true;
    }
    // The length is written as 0 and filled in once the PNG file behind it is.
    out.fields.writeUInt32(0);
    if (!flushFields(out, why)) {
        return false;
    }
    QIODevice& device = out.device;
    const qint64 lengthAt = device.pos() - 4;
    if (!pictures::writePng(picture, device, why, out.compressed)) {
        return false;
    }
    const qint64 end = device.pos();
    const qint64 length = end - lengthAt - 4;
    if (length > qint64(std::numeric_limits<quint32>::max())) {
        if (why != nullptr) {
            *why = QStringLiteral("a picture's PNG file is larger than an objects file can hold");
        }
        return false;
    }
    LittleEndianWriter lengthField;
    lengthField.writeUInt32(static_cast<quint32>(length));
    if (!device.seek(lengthAt) || device.write(lengthField.bytes()) != 4 || !device.seek(end)) {
        if (why != nullptr) {
            *why = device.errorString();
        }
        return false;
    }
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

bool WriteObjects(ObjectsFileSink& out, const CanvasContents& canvas, QString* why) {
    writeColour(out.fields, canvas.backgroundColor);
    if (!WritePicture(out, canvas.backgroundPic, why)) {
        return false;
    }
    out.fields.writeUInt32(static_cast<quint32>(canvas.pics.size()));
    for (const DragPicRef& pic : canvas.pics) {
        if (!writeObject(out, *pic, why)) {
            return false;
        }
    }
    return flushFields(out, why);
}

bool writeObjectsFile(QIODevice& device, const HeaderSettings& header, const CanvasContents& canvas,
                      QString* why, const pictures::RowCompressed& compressed) {
    // A file that Load would refuse is not written: the composition stays on the canvas instead.
    ObjectsBudget budget;
    if (!weighComposition(canvas.backgroundPic, canvas.pics, budget)) {
        if (why != nullptr) {
            *why = compositionTooLarge(budget);
        }
        return false;
    }
    ObjectsFileSink out{device, {}, compressed};
    out.fields.writeBool(header.on);
    writeColour(out.fields, header.colour);
    out.fields.writeBool(header.gradient);
    out.fields.writeShortString(header.text);
    writeColour(out.fields, header.textColour);
    return WriteObjects(out, canvas, why);
}

std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const CanvasContents& canvas,
                                           QString* why) {
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    if (!writeObjectsFile(device, header, canvas, why)) {
        return std::nullopt;
    }
    device.close();
    return bytes;
}

std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why) {
    return writeObjectsFile(header, snapshotOf(canvas), why);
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
            !weighObject(*record.pic, record.image.size, record.mask.size, budget)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    // Everything fits: now the pictures are read and decoded.
    if (stop.stop_requested() || !decodeRecord(in, background, Held::Picture, contents.backgroundPic)) {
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
        if (stop.stop_requested() || !decodeRecord(in, record.image, Held::Picture, pic.Image) ||
            !decodeRecord(in, record.mask, Held::Mask, pic.mask)) {
            return false;
        }
        contents.pics.push_back(std::move(record.pic));
        ++decodedSoFar;
        if (decoded) {
            decoded(decodedSoFar);
        }
    }
    return true;
}

namespace {

ObjectsFileReading readObjects(LittleEndianReader& in, const std::stop_token& stop,
                               const PicturesDecoded& decoded) {
    ObjectsBudget budget;
    ObjectsFileReading reading;
    ObjectsFileContents contents;
    if (readHeader(in, contents.header) && ReadObjects(in, contents.canvas, budget, stop, decoded)) {
        reading.contents = std::move(contents);
    } else if (stop.stop_requested()) {
        reading.fault = ObjectsFileFault::Stopped;
    } else if (budget.exceeded()) {
        reading.fault = ObjectsFileFault::TooLarge;
        reading.failure = fileTooLarge(budget);
    } else {
        reading.fault = ObjectsFileFault::Damaged;
        reading.failure = QString::fromLatin1(kObjectsFileDamaged);
    }
    return reading;
}

} // namespace

ObjectsFileReading readObjectsFile(QIODevice& device, const std::stop_token& stop,
                                   const PicturesDecoded& decoded) {
    LittleEndianReader in(device);
    return readObjects(in, stop, decoded);
}

ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop,
                                   const PicturesDecoded& decoded) {
    LittleEndianReader in(bytes);
    return readObjects(in, stop, decoded);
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
    ObjectsFileReading reading = readObjectsFile(file, stop, decoded);
    // A read that failed is the file's fault only when the file could be read.
    if (!reading.contents && file.error() != QFileDevice::NoError) {
        return refused(ObjectsFileFault::Unreadable, file.errorString());
    }
    return reading;
}

} // namespace editor
