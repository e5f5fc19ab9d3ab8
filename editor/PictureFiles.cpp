/*
 * Chooses a picture codec from a file's name alone, then reads and decodes the file in memory.
 * Each way of failing comes back as no picture plus a sentence for the user, and the name is
 * checked before the file is opened.
 */
#include "PictureFiles.h"

#include "images/ImageCodecs.h"
#include "images/ImageFiles.h"

#include <QFile>
#include <QFileInfo>

namespace editor {

PictureFileKind pictureFileKindOfName(const QString& fileName) {
    // Only the last field counts: "scan.png.txt" gives "txt" and so None, while "a.b.JPG" gives
    // "jpg".
    const QString last = fileName.section(QLatin1Char('.'), -1).toLower();
    if (last == QLatin1String("jpg") || last == QLatin1String("jpeg")) {
        return PictureFileKind::Jpeg;
    }
    if (last == QLatin1String("png")) {
        return PictureFileKind::Png;
    }
    return PictureFileKind::None;
}

PictureReading readPictureFile(const QString& path) {
    const PictureFileKind kind = pictureFileKindOfName(QFileInfo(path).fileName());
    if (kind == PictureFileKind::None) {
        return {std::nullopt, QStringLiteral("Only JPEG (.jpg, .jpeg) and PNG (.png) files can be read.")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, file.errorString()};
    }
    // Checked before readAll(), so an oversized file is refused without being loaded.
    if (file.size() > images::kMaxImageFileBytes) {
        return {std::nullopt, QStringLiteral("The file is too large for a picture.")};
    }
    const QByteArray bytes = file.readAll();
    // readAll() can return part of the data after an error, which would otherwise be reported as
    // an undecodable picture.
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt, file.errorString()};
    }
    std::optional<QImage> picture =
        kind == PictureFileKind::Jpeg ? images::decodeJpeg(bytes) : images::decodePng(bytes);
    if (!picture) {
        return {std::nullopt, kind == PictureFileKind::Jpeg
                                  ? QStringLiteral("It is not a readable JPEG picture.")
                                  : QStringLiteral("It is not a readable PNG picture.")};
    }
    return {std::move(picture), {}};
}

QString withPictureExtension(const QString& path, PictureFileKind kind) {
    // Only the test uses the lower-cased copy, so typed capitals survive. Another kind's extension
    // is kept: "a.png" as Jpeg becomes "a.png.jpg".
    const QString lower = path.toLower();
    switch (kind) {
    case PictureFileKind::Jpeg:
        return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))
                   ? path
                   : path + QStringLiteral(".jpg");
    case PictureFileKind::Png:
        return lower.endsWith(QLatin1String(".png")) ? path : path + QStringLiteral(".png");
    case PictureFileKind::None:
        break;
    }
    return path;
}

} // namespace editor
