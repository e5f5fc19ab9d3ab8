// The placement rule for a new background: the source picture scaled to fit the canvas with its
// proportions kept (the smaller of the two ratios), or, when asked to stretch, to the canvas's width
// and the height below the header bar; drawn at the top-left of a new white canvas-sized picture.
#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <optional>

namespace editor {

// The size the source is drawn at: trunc(pw x r) by trunc(ph x r) with r the smaller of W / pw and
// H / ph, or W by H - startingYpos when stretched. None for a source without pixels.
std::optional<QSize> backgroundTargetSize(QSize source, QSize canvas, qint64 startingYpos, bool stretch);

// A new opaque canvas-sized picture, white, with the source drawn into it at (0, 0) at the target
// size. None for a source or canvas without pixels.
std::optional<QImage> placedBackground(const QImage& source, QSize canvas, qint64 startingYpos, bool stretch);

} // namespace editor
