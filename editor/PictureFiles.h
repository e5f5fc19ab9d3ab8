// Picture files the editor opens by name: the lower-cased last "."-separated field of the name
// (the whole name when it has no ".") chooses the reader, "jpg" or "jpeg" JPEG and "png" PNG; any
// other name gives no picture.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace editor {

enum class PictureFileKind { None, Jpeg, Png };

PictureFileKind pictureFileKindOfName(const QString& fileName);

struct PictureReading {
    std::optional<QImage> picture; // a PNG's alpha channel kept
    QString failure;               // why there is none, in plain words
};

// The picture in the file at path, read by the kind its name gives.
PictureReading readPictureFile(const QString& path);

// The name for a picture saved in the given kind: as typed when it already ends in that kind's
// extension (".jpg" or ".jpeg", ".png", in any case), else with ".jpg" or ".png" added, since the
// writer chooses the format by the name.
QString withPictureExtension(const QString& path, PictureFileKind kind);

} // namespace editor
