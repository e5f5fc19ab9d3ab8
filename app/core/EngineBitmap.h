// A picture whose pixels the signal engine reads or writes directly.
//
// The engine keeps the address of row 0 from the moment it is handed over
// until it stops, so the pixels never move and live as long as the
// application object: 1024 x 768 pixels, 4 bytes each, one 0xAARRGGBB word
// per pixel (QImage::Format_ARGB32).
#pragma once

#include <QImage>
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

    // A picture over the same pixels: painting on it changes them in place,
    // and it shows what the engine wrote last. Take copy() for a picture that
    // stays as it is.
    QImage image();
    QImage image() const;

private:
    std::unique_ptr<uint32_t[]> pixels_;
};
