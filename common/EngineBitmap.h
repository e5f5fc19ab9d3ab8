// A picture whose pixels the signal engine reads or writes directly.
//
// The engine keeps the address of row 0 from the moment it is handed over
// until it stops, so the pixels never move and live as long as the
// application object: 1024 x 768 pixels, 4 bytes each, one 0xAARRGGBB word
// per pixel (QImage::Format_ARGB32).
//
// The engine's thread writes received lines while the program reads and
// clears them, so both sides touch each word only as a relaxed atomic 32-bit
// access; the program never hands the pixels to anything that reads them
// plainly (a QImage over them would). A copy may mix lines of two moments,
// which a picture in progress does anyway; no word is ever torn.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

class EngineBitmap {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr int kBytesPerPixel = 4;
    static constexpr int kBytesPerRow = kWidth * kBytesPerPixel;

    EngineBitmap();
    EngineBitmap(const EngineBitmap&) = delete;
    EngineBitmap& operator=(const EngineBitmap&) = delete;

    // What the engine is handed.
    uchar* row0() { return reinterpret_cast<uchar*>(pixels_.get()); }
    qint64 bytesPerRow() const { return kBytesPerRow; }
    qint64 bytesPerPixel() const { return kBytesPerPixel; }

    QRect rect() const { return QRect(0, 0, kWidth, kHeight); }

    // A picture (Format_ARGB32) of the region clipped to the bitmap, its own
    // pixels: it stays as it is while the engine writes on. Null when nothing
    // of the region lies on the bitmap.
    QImage copy(const QRect& region) const;
    QImage copy() const { return copy(rect()); }
    // A number that changes whenever a pixel of the region does (barring a one in 2^64 chance): a
    // view asks it to learn whether there is anything new to show, without copying the pixels.
    quint64 fingerprint(const QRect& region) const;

    // How many times the program has drawn on the pixels (fill, store): with the engine's own
    // drawing, which its decode state shows, everything that can change them.
    quint64 programDrawings() const { return programDrawings_; }

    // Sets every pixel to the 0xAARRGGBB word.
    void fill(uint32_t argb);
    // Puts the picture's pixels (converted to ARGB32) at the top-left corner,
    // as far as the bitmap reaches; the pixels it does not cover stay as they are.
    void store(const QImage& picture);

private:
    std::unique_ptr<uint32_t[]> pixels_;
    quint64 programDrawings_ = 0; // the program's thread only
};
