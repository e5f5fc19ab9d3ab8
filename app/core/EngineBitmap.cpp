/*
 * Allocates the pixels once and wraps them in QImage views that do not own them, so a view must
 * not outlive its bitmap.
 */
#include "app/core/EngineBitmap.h"

#include <algorithm>

EngineBitmap::EngineBitmap() : pixels_(std::make_unique<uint32_t[]>(std::size_t(kWidth) * kHeight)) {
    // Opaque black until the engine or the program draws.
    std::fill(pixels_.get(), pixels_.get() + std::size_t(kWidth) * kHeight, 0xFF000000u);
}

QImage EngineBitmap::image() {
    return QImage(row0(), kWidth, kHeight, kBytesPerRow, QImage::Format_ARGB32);
}

// Given const pixels, QImage copies them before any painting, so this view cannot alter the
// buffer.
QImage EngineBitmap::image() const {
    return QImage(reinterpret_cast<const uchar*>(pixels_.get()), kWidth, kHeight, kBytesPerRow,
                  QImage::Format_ARGB32);
}
