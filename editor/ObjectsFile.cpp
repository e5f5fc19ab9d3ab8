#include "ObjectsFile.h"

#include "DragCanvasModel.h"
#include "app/core/PictureCodecs.h"

#include <QFile>
#include <cmath>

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

bool readObject(LittleEndianReader& in, DragPic& pic, PixelBudget& budget) {
    quint32 size = 0;
    qint32 x = 0;
    qint32 y = 0;
    if (!ReadPicture(in, pic.Image, budget) || !ReadPicture(in, pic.mask, budget) ||
        !in.readBool(pic.isText) || !in.readDouble(pic.scale) || !in.readBool(pic.textBold) ||
        !readColour(in, pic.textColor) || !in.readShortString(pic.textFont) || !in.readBool(pic.textItalic) ||
        !in.readUInt32(size) || !in.readShortString(pic.textString) || !in.readBool(pic.textUnderlined) ||
        !in.readInt32(x) || !in.readInt32(y)) {
        return false;
    }
    if (!std::isfinite(pic.scale)) {
        return false;
    }
    // A mask marks the picture's own pixels; one of another size marks nothing sure.
    if (!pic.mask.isNull() && pic.mask.size() != pic.Image.size()) {
        pic.mask = QImage();
    }
    const SizeAndOutline split = splitSizeField(size);
    pic.textSize = split.size;
    pic.textOutline = split.outline;
    pic.x = x;
    pic.y = y;
    // The rendering and mask the canvas makes of a text object when it takes it, weighed now.
    return budget.take(2 * pixelsOf(pic.textPictureSize()));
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

bool PixelBudget::take(qint64 pixels) {
    if (pixels < 0 || pixels > left_) {
        exceeded_ = true;
        return false;
    }
    left_ -= pixels;
    return true;
}

qint64 objectPixels(const DragPic& pic) {
    return pixelsOf(pic.Image.size()) + pixelsOf(pic.mask.size()) + 2 * pixelsOf(pic.textPictureSize()) +
           kObjectPixels;
}

qint64 compositionPixels(const QImage& backgroundPic, const std::vector<DragPicRef>& pics) {
    qint64 pixels = pixelsOf(backgroundPic.size());
    for (const DragPicRef& pic : pics) {
        pixels += objectPixels(*pic);
    }
    return pixels;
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

bool WriteObjects(LittleEndianWriter& out, const DragCanvasModel& canvas, QString* why) {
    writeColour(out, canvas.backgroundColor);
    if (!WritePicture(out, canvas.backgroundPic, why)) {
        return false;
    }
    out.writeUInt32(static_cast<quint32>(canvas.mPics.size()));
    for (const DragPicRef& pic : canvas.mPics) {
        if (!writeObject(out, *pic, why)) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> writeObjectsFile(const HeaderSettings& header, const DragCanvasModel& canvas,
                                           QString* why) {
    // A file that Load would refuse is not written: the composition stays on the canvas instead.
    if (compositionPixels(canvas.backgroundPic, canvas.mPics) > kObjectsFilePixelBudget) {
        if (why != nullptr) {
            *why = QStringLiteral("The composition is too large for an objects file.");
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

bool ReadPicture(LittleEndianReader& in, QImage& picture, PixelBudget& budget) {
    quint32 length = 0;
    if (!in.readUInt32(length)) {
        return false;
    }
    if (length == 0) {
        picture = QImage();
        return true;
    }
    QByteArray png;
    if (qsizetype(length) > in.remaining() || !in.readBytes(qsizetype(length), png)) {
        return false;
    }
    // Weighed by its header before a pixel is decoded.
    const std::optional<QSize> size = pictures::declaredPictureSize(png);
    if (!size || !budget.take(pixelsOf(*size))) {
        return false;
    }
    const std::optional<QImage> decoded = pictures::decodePng(png);
    if (!decoded || decoded->size() != *size) {
        return false;
    }
    picture = decoded->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !picture.isNull();
}

bool ReadObjects(LittleEndianReader& in, CanvasContents& contents, PixelBudget& budget,
                 const std::stop_token& stop) {
    quint32 count = 0;
    if (!readColour(in, contents.backgroundColor) || !ReadPicture(in, contents.backgroundPic, budget) ||
        !in.readUInt32(count)) {
        return false;
    }
    // Every record takes bytes and a share of the budget, so a count the rest of the file or the
    // budget cannot hold is refused before any object is made.
    if (qint64(count) > in.remaining() / kMinObjectRecordBytes) {
        return false;
    }
    if (!budget.take(qint64(count) * kObjectPixels)) {
        return false;
    }
    contents.pics.clear();
    contents.pics.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        auto pic = std::make_shared<DragPic>();
        if (stop.stop_requested() || !readObject(in, *pic, budget)) {
            return false;
        }
        contents.pics.push_back(std::move(pic));
    }
    return true;
}

ObjectsFileReading readObjectsFile(const QByteArray& bytes, const std::stop_token& stop) {
    LittleEndianReader in(bytes);
    PixelBudget budget;
    ObjectsFileReading reading;
    ObjectsFileContents contents;
    if (readHeader(in, contents.header) && ReadObjects(in, contents.canvas, budget, stop)) {
        reading.contents = std::move(contents);
    } else if (stop.stop_requested()) {
        reading.fault = ObjectsFileFault::Stopped;
    } else if (budget.exceeded()) {
        reading.fault = ObjectsFileFault::TooLarge;
        reading.failure = QString::fromLatin1(kObjectsFileTooLarge);
    } else {
        reading.fault = ObjectsFileFault::Damaged;
        reading.failure = QString::fromLatin1(kObjectsFileDamaged);
    }
    return reading;
}

ObjectsFileReading readObjectsFileAt(const QString& path, const std::stop_token& stop) {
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
    return readObjectsFile(bytes, stop);
}

} // namespace editor
