// The transmit image and the pictures made from it: the copy each source stores, the picture the
// engine sends for a mode, the size the "Transmit" page shows it at, and the picture files it can be
// loaded from.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace transmit {

// A dropped or pasted picture as the transmit image: 32 bits per pixel with an alpha channel, at its
// own size, its transparent parts still transparent (a picture without an alpha channel is wholly
// opaque). None for a picture without pixels.
std::optional<QImage> copyWithTransparency(const QImage& source);

// A decoded picture file as the transmit image: opaque, 32 bits per pixel without an alpha channel,
// white where the file was transparent. None for a picture without pixels.
std::optional<QImage> opaqueOnWhite(const QImage& decoded);

// The picture a mode of width x height pixels sends: the whole image stretched to exactly that size
// (its aspect ratio is not kept and nothing is cropped) over white, opaque. A null image gives white.
QImage fittedToMode(const QImage& image, int width, int height);

// The size the image is shown at in a view of viewSize: scaled by the smaller of the two ratios,
// fractions dropped. Empty for an image without pixels.
QSize shownSize(QSize imageSize, QSize viewSize);

// How a chosen picture file is read, by the lower-cased text after the last "." of its name (the
// whole name when it has none): "jpg" and "jpeg" as JPEG, "png" as PNG, anything else not at all.
enum class PictureFileKind { Jpeg, Png, Other };
PictureFileKind pictureFileKind(const QString& fileName);

// The picture in a JPEG or PNG file, read by the kind its name gives. None, with the reason in plain
// words in *problem, when the name is of neither kind, the file cannot be read or its bytes are not
// a whole picture of that kind.
std::optional<QImage> readPictureFile(const QString& path, QString* problem = nullptr);

} // namespace transmit
