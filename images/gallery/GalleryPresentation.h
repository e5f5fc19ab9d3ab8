// What the received gallery's views show besides the thumbnails: the title text and the size of
// the preview, worked out without widgets.
#pragma once

#include <QSize>
#include <QString>

namespace images {

// "Received Image Gallery [n] " (ending in a blank) while no row is shown.
QString galleryTitle(qsizetype pictures);
// ... and for a shown row, its name and the shown picture's size: "... name [w x h]". A row whose
// file did not open shows no picture, and "[0 x 0]".
QString galleryTitle(qsizetype pictures, const QString& name, QSize shown);

// The size at which a picture fills the preview with its proportions kept: scaled by the smaller
// of the two ratios (enlarged too), each side truncated; empty for an empty picture.
QSize previewSize(QSize picture, QSize preview);

} // namespace images
