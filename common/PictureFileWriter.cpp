/*
 * Encodes a picture in memory and writes the bytes to disk, reporting success or the reason for
 * failure. The name's ending picks the codec, and only a complete encoding reaches the disk,
 * either as a file that must not exist yet or as a whole replacement of an old one.
 */
#include "common/PictureFileWriter.h"

#include "common/NumberFormat.h"
#include "common/PictureCodecs.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace pictures {

namespace {

WriteOutcome failed(const QString& why) {
    return WriteOutcome{false, why};
}

WriteOutcome writeNew(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return failed(file.exists() ? QStringLiteral("a file of that name exists already")
                                    : file.errorString());
    }
    // A short write counts as failure, and flushing brings a full disk to light here. The reason
    // is copied before close(), which can change the error string.
    const bool whole = file.write(bytes) == bytes.size() && file.flush();
    const QString why = file.errorString();
    file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        // NewOnly has succeeded by now, so the file removed is this call's own.
        file.remove();
        return failed(why);
    }
    return WriteOutcome{true, {}};
}

WriteOutcome replace(const QByteArray& bytes, const QString& path) {
    // Written beside the file and renamed over it, so a failure leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return WriteOutcome{true, {}};
}

} // namespace

int jpegQualityOf(std::int64_t stored) {
    // Clamping comes before narrowing to int: 4294967346 gives 100, where narrowing first would
    // wrap it to 50.
    return int(std::clamp<std::int64_t>(stored, 0, 100));
}

int jpegQualityOfText(const QString& text) {
    return jpegQualityOf(TextToInteger(text));
}

WriteOutcome writeImageFile(const QImage& picture, const QFileInfo& file, int jpegQuality,
                            ExistingFile existing) {
    QString why;
    QByteArray bytes;
    switch (pictureFormatOfNameEnding(file.fileName())) {
    case PictureFormat::Png:
        bytes = encodePng(picture, &why);
        break;
    case PictureFormat::Jpeg:
        bytes = encodeJpeg(picture, jpegQuality, &why);
        break;
    case PictureFormat::None:
        return failed(QStringLiteral("the name ends neither in png nor in jpg or jpeg"));
    }
    // No bytes means the encoding failed. Returning before any file is opened leaves an existing
    // one untouched.
    if (bytes.isEmpty()) {
        return failed(why.isEmpty() ? QStringLiteral("the picture could not be encoded") : why);
    }
    return existing == ExistingFile::Keep ? writeNew(bytes, file.filePath())
                                          : replace(bytes, file.filePath());
}

} // namespace pictures
