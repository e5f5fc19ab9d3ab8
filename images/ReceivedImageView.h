// The received image as the Receive page shows it and as the user takes it away: drawn scaled to fit
// the view, copied to the clipboard, written to the file that a drag carries, and cleared.
#pragma once

#include "common/EngineBitmap.h"
#include "common/PictureFileWriter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <optional>

namespace images {

// Draws the received picture (the mode's size from the bitmap's top-left) at the top-left of a view of
// the given size, scaled by scaledViewSize, without smoothing; the rest of the view is not touched.
// Nothing is drawn without a mode size.
void paintReceivedImage(QPainter& g, QSize view, const QImage& bitmap, const std::optional<QSize>& mode);

// The name of the file a dragged-out picture travels in.
inline constexpr char kDragFileName[] = "Ovk_SSTV_TEMP.PNG";

// A folder of this user's alone for the drag file (made when missing, open to no one else), so no
// other user of the machine can read the picture or plant a file of that name. Empty when none can
// be made.
QString privateDragFolder();

// Writes the picture as PNG to the drag file in the folder, replacing an earlier one.
pictures::WriteOutcome writeDragFile(const QImage& picture, const QDir& folder);

// Sets every pixel of the bitmap, not only the current mode's part, to opaque black.
void clearBitmap(EngineBitmap& bitmap);

} // namespace images
