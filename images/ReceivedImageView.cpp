/*
 * Draws the received picture into a view, provides the folder and file for dragging it out, and
 * blanks the bitmap. privateDragFolder reports failure as an empty string, which must be checked
 * before a QDir is made of it for writeDragFile: to QDir an empty path means the current
 * directory.
 */
#include "images/ReceivedImageView.h"

#include "images/ReceivedPicture.h"

#include <QFile>
#include <QStandardPaths>

namespace images {

void paintReceivedImage(QPainter& g, QSize view, const QImage& bitmap, const std::optional<QSize>& mode) {
    if (!mode) {
        return;
    }
    const QSize shown = scaledViewSize(*mode, view);
    if (shown.isEmpty()) {
        return;
    }
    // Only what the bitmap holds is read; a mode larger than the bitmap shows the part it covers,
    // at the same scale.
    const QRect source = QRect(QPoint(0, 0), *mode).intersected(bitmap.rect());
    // The scale comes from the mode's size, not from the clipped source. A 320 x 256 mode shown at
    // 640 x 512 has scale 2, so a bitmap with only 200 lines fills 400 rows.
    const double sx = double(shown.width()) / mode->width();
    const double sy = double(shown.height()) / mode->height();
    const QRectF target(0, 0, source.width() * sx, source.height() * sy);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    g.setOpacity(1.0);
    g.drawImage(target, bitmap.copy(source));
    g.restore();
}

QString privateDragFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) {
        return {};
    }
    const QString path = base + QStringLiteral("/drag");
    if (!QDir().mkpath(path)) {
        return {};
    }
    // mkpath also succeeds for a folder that already exists, perhaps with wider permissions, so
    // they are set on every call.
    if (!QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return {};
    }
    return path;
}

pictures::WriteOutcome writeDragFile(const QImage& picture, const QDir& folder) {
    return pictures::writeImageFile(picture, QFileInfo(folder.filePath(QString::fromLatin1(kDragFileName))),
                                    0, pictures::ExistingFile::Replace);
}

void clearBitmap(EngineBitmap& bitmap) {
    bitmap.fill(0xFF000000u);
}

} // namespace images
