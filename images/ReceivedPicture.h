// The received picture: the top-left corner of the receive bitmap that the current mode fills, as the
// view shows it and as copies, drags and saves take it, with the optional information strip.
#pragma once

#include "engine/SstvStatusClass.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace images {

// The strip under a saved picture that carries the information text.
inline constexpr int kInformationStripHeight = 16;
// Mode sizes beyond this are taken for a faulty mode list rather than a picture to make.
inline constexpr int kMaxModeSide = 4096;

// The current mode's pixels per line and lines, when the status's mode index lies within its mode
// list and the size is a picture (both sides at least 1 and at most kMaxModeSide); otherwise there
// is no received picture.
std::optional<QSize> receivedImageSize(const engine::SstvStatusClass& status);

// A copy of the part of the bitmap that a picture of the given size covers (the size clipped to
// the bitmap), taken at once so that lines the engine writes meanwhile do not tear it.
QImage copyReceivedRegion(const QImage& bitmap, QSize size);

// A new opaque picture of the given size, white, with the region of the bitmap (or of a copy made
// by copyReceivedRegion) drawn 1:1 at its top-left; where the size exceeds the bitmap the picture
// stays white.
QImage receivedPicture(const QImage& bitmap, QSize size);

// The strip text's pixel size: 6 for pictures narrower than 320 pixels, 13 otherwise.
int informationTextSize(int pictureWidth);

// The picture to save: receivedPicture, and with a non-empty information text kInformationStripHeight
// more rows, white, with the text in black in the default font at informationTextSize, its left
// edge at x = 10 and its baseline one pixel above the bottom edge, on one line.
QImage renderReceivedPicture(const QImage& bitmap, QSize size, const QString& informationText);

// The size a picture is shown at in a view: scaled by the smaller of the two ratios view / picture
// (enlarging too), each side truncated toward zero. Empty for an empty picture or view.
QSize scaledViewSize(QSize picture, QSize view);

} // namespace images
