// The transmit image and the pictures made from it: the copy each source stores, the picture the
// engine sends for a mode and the size the "Transmit" page shows it at.
#pragma once

#include <QImage>
#include <QSize>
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

} // namespace transmit
