/*
 * Tells JPEG from PNG by name or first bytes, reads files within a size bound, and turns the bytes
 * into a picture or a reason there is none. A read by path settles the format, loads the bytes,
 * then passes them to the step that also serves bytes already in memory; that step checks the
 * declared size before decoding. Separate functions look at the header alone, to learn a picture's
 * size or what decoding would cost.
 */
#include "common/PictureFiles.h"

#include "common/PictureCodecs.h"

#include <QFileInfo>
#include <algorithm>

namespace pictures {

PictureFormat pictureFormatOfExtension(const QString& fileName) {
    // "a.b.JPG" gives "jpg" and "x.jpg.bak" gives "bak", so no format. A name like "scanpng" is
    // one whole field and gives none here, though pictureFormatOfNameEnding takes it for PNG.
    const QString last = fileName.section(QLatin1Char('.'), -1).toLower();
    if (last == QLatin1String("jpg") || last == QLatin1String("jpeg")) {
        return PictureFormat::Jpeg;
    }
    if (last == QLatin1String("png")) {
        return PictureFormat::Png;
    }
    return PictureFormat::None;
}

PictureFormat pictureFormatOfNameEnding(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String("png"))) {
        return PictureFormat::Png;
    }
    if (lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"))) {
        return PictureFormat::Jpeg;
    }
    return PictureFormat::None;
}

std::optional<QByteArray> readBounded(QFile& file, qint64 listedSize) {
    constexpr qint64 limit = kMaxPictureFileBytes;
    // Asking the device for the limit at once would set aside a quarter of a gigabyte for every
    // thumbnail.
    QByteArray bytes(std::clamp<qint64>(listedSize, 0, limit) + 1, Qt::Uninitialized);
    // Counts the bytes really read; what lies beyond them in the buffer is uninitialized until the
    // final resize cuts it off.
    qint64 filled = 0;
    for (;;) {
        // The buffer has one byte more than the listed size. For a file listed at 1000 bytes it
        // holds 1001: the file fills 1000, the next read returns 0, and nothing is reallocated.
        // Had the file grown, the full buffer would double to 2002.
        if (filled == bytes.size()) {
            // A buffer filled to limit + 1 bytes already proves the file too large, so reading
            // stops there.
            if (filled > limit) {
                break;
            }
            bytes.resize(std::min(2 * filled, limit + 1));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<QImage> decodePicture(PictureFormat format, const QByteArray& bytes,
                                    const std::stop_token& stop) {
    switch (format) {
    case PictureFormat::Jpeg:
        return decodeJpeg(bytes, stop);
    case PictureFormat::Png:
        return decodePng(bytes, stop);
    case PictureFormat::None:
        break;
    }
    return std::nullopt;
}

PictureFormat pictureFormatOfContents(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"))) {
        return PictureFormat::Png;
    }
    if (bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff"))) {
        return PictureFormat::Jpeg;
    }
    return PictureFormat::None;
}

PictureReading readPictureFile(const QString& path, FormatBy by, const std::stop_token& stop) {
    PictureFormat format = pictureFormatOfExtension(QFileInfo(path).fileName());
    // When the name decides, a wrong extension is refused before the file is opened. By contents,
    // the name's format is ignored and replaced below.
    if (by == FormatBy::Extension && format == PictureFormat::None) {
        return {std::nullopt,
                QStringLiteral("Only JPEG files (.jpg, .jpeg) and PNG files (.png) can be read.")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, file.errorString()};
    }
    const std::optional<QByteArray> bytes = readBounded(file, file.size());
    if (!bytes) {
        return {std::nullopt, file.errorString()};
    }
    // readBounded stops one byte past the bound, so this also catches a file that grew after its
    // size was taken.
    if (bytes->size() > kMaxPictureFileBytes) {
        return {std::nullopt, QStringLiteral("The file is too large for a picture.")};
    }
    if (by == FormatBy::Contents) {
        format = pictureFormatOfContents(*bytes);
        if (format == PictureFormat::None) {
            return {std::nullopt, QStringLiteral("It is neither a JPEG nor a PNG picture.")};
        }
    }
    return readPictureBytes(*bytes, format, stop);
}

namespace {

// A PNG file's size is in its first 33 bytes; a JPEG file's follows whatever the camera put before
// it, seldom more than a few kilobytes.
constexpr qint64 kHeaderBytes = 64 * 1024;

} // namespace

std::optional<QSize> declaredPictureSizeOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return declaredPictureSize(file.read(kHeaderBytes));
}

std::optional<qint64> decodingBytesOfFile(const QString& path, int minLines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray head = file.read(kHeaderBytes);
    if (const std::optional<qint64> bytes = decodingBytes(head, minLines)) {
        return bytes;
    }
    // A JPEG file whose header runs past its first bytes (a camera's large preview before it) is
    // read whole, as its decoding will read it, so that its picture is counted too.
    const bool jpegStart = head.startsWith(QByteArrayLiteral("\xff\xd8"));
    // Only a JPEG longer than the first read is tried again. A shorter file has been seen whole
    // already, and more bytes would not help a PNG, whose size stands at its start.
    if (file.size() <= kHeaderBytes || !jpegStart) {
        return std::nullopt;
    }
    // The first read moved the position; without going back, the bytes would begin 64 KB into the
    // file and lack the JPEG start.
    file.seek(0);
    const std::optional<QByteArray> whole = readBounded(file, file.size());
    if (!whole || whole->size() > kMaxPictureFileBytes) {
        return std::nullopt;
    }
    return decodingBytes(*whole, minLines);
}

QString pictureTooLarge(QSize size) {
    return QStringLiteral("The picture is too large: %1 x %2 pixels").arg(size.width()).arg(size.height());
}

PictureReading readPictureBytes(const QByteArray& bytes, PictureFormat format, const std::stop_token& stop) {
    // Refuses an oversized picture before memory is set aside for its pixels. When no size can be
    // told from the header, the decoder is left to judge the bytes.
    if (const std::optional<QSize> size = declaredPictureSize(bytes);
        size && !pictureSizeAllowed(size->width(), size->height())) {
        return {std::nullopt, pictureTooLarge(*size)};
    }
    std::optional<QImage> picture = decodePicture(format, bytes, stop);
    // Asked before the result is looked at, so that a decoding cut short is not reported as a
    // damaged picture.
    if (stop.stop_requested()) {
        return {std::nullopt, QString::fromLatin1(kPictureReadingStopped)};
    }
    if (!picture || picture->isNull()) {
        return {std::nullopt, format == PictureFormat::Jpeg
                                  ? QStringLiteral("It is not a readable JPEG picture.")
                                  : QStringLiteral("It is not a readable PNG picture.")};
    }
    return {std::move(picture), {}};
}

// The dot counts here: "Photo.JPG" stays as it is for JPEG, while "photo.png" becomes
// "photo.png.jpg" and "mypng" saved as PNG becomes "mypng.png". With no format the path comes back
// unchanged.
QString withPictureExtension(const QString& path, PictureFormat format) {
    const QString lower = path.toLower();
    switch (format) {
    case PictureFormat::Jpeg:
        return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))
                   ? path
                   : path + QStringLiteral(".jpg");
    case PictureFormat::Png:
        return lower.endsWith(QLatin1String(".png")) ? path : path + QStringLiteral(".png");
    case PictureFormat::None:
        break;
    }
    return path;
}

} // namespace pictures
