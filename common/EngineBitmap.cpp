/*
 * Keeps a fixed block of 32-bit pixels that is copied out, hashed or overwritten one word at a
 * time. After construction, pixel access here goes through load and save, whose relaxed atomics
 * prevent torn words but give no order between words. Regions and pictures are first clipped to
 * the bitmap, so the row arithmetic stays inside the block.
 */
#include "common/EngineBitmap.h"

#include <atomic>

namespace {

// The program's side of the pixels the engine shares; see the header.
uint32_t load(const uint32_t& word) {
    // atomic_ref needs a non-const object here; the cast is only for that, as a load writes
    // nothing.
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(word)).load(std::memory_order_relaxed);
}

void save(uint32_t& word, uint32_t value) {
    std::atomic_ref<uint32_t>(word).store(value, std::memory_order_relaxed);
}

} // namespace

EngineBitmap::EngineBitmap() : pixels_(std::make_unique<uint32_t[]>(std::size_t(kWidth) * kHeight)) {
    static_assert(std::atomic_ref<uint32_t>::is_always_lock_free);
    // Opaque black until the engine or the program draws; the engine has not
    // been handed the pixels yet.
    std::fill(pixels_.get(), pixels_.get() + std::size_t(kWidth) * kHeight, 0xFF000000u);
}

QImage EngineBitmap::copy(const QRect& region) const {
    // A region at (1000, 700) of 100 x 100 is clipped to 24 x 68, and the copy has that smaller
    // size.
    const QRect area = region.intersected(rect());
    if (area.isEmpty()) {
        return {};
    }
    QImage picture(area.size(), QImage::Format_ARGB32);
    for (int y = 0; y < area.height(); ++y) {
        const uint32_t* from = pixels_.get() + std::size_t(area.top() + y) * kWidth + area.left();
        auto* to = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            to[x] = load(from[x]);
        }
    }
    return picture;
}

quint64 EngineBitmap::fingerprint(const QRect& region) const {
    const QRect area = region.intersected(rect());
    // FNV-1a over the words, in four interleaved lanes so the multiplications overlap; the lanes
    // are folded together with the region's place and size at the end.
    constexpr quint64 kPrime = 0x100000001b3ull;
    quint64 lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull, 0x2325cbf29ce48422ull};
    for (int y = 0; y < area.height(); ++y) {
        const uint32_t* row = pixels_.get() + std::size_t(area.top() + y) * kWidth + area.left();
        int x = 0;
        // A row 10 wide takes two rounds of four words; the last two words go into lane 0 below.
        for (; x + 4 <= area.width(); x += 4) {
            for (int lane = 0; lane < 4; ++lane) {
                lanes[lane] = (lanes[lane] ^ load(row[x + lane])) * kPrime;
            }
        }
        for (; x < area.width(); ++x) {
            lanes[0] = (lanes[0] ^ load(row[x])) * kPrime;
        }
    }
    quint64 hash = 0xcbf29ce484222325ull;
    // Folding in the place and size makes equal pixels at different positions hash differently. An
    // empty area skips the loops and still yields a number.
    for (const quint64 value : {lanes[0], lanes[1], lanes[2], lanes[3], quint64(area.left()), quint64(area.top()),
                                quint64(area.width()), quint64(area.height())}) {
        hash = (hash ^ value) * kPrime;
    }
    return hash;
}

void EngineBitmap::fill(uint32_t argb) {
    // Counts calls, not changes: filling with the colour already there also raises it.
    ++programDrawings_;
    for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i) {
        save(pixels_[i], argb);
    }
}

void EngineBitmap::store(const QImage& picture) {
    ++programDrawings_;
    // The conversion gives one 0xAARRGGBB word per pixel, which the word-by-word copy below relies
    // on.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // A 2000 x 500 picture is cropped to 1024 x 500, leaving rows 500 to 767 untouched; a null
    // picture writes nothing.
    const QRect area = argb.rect().intersected(rect());
    for (int y = 0; y < area.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        uint32_t* to = pixels_.get() + std::size_t(y) * kWidth;
        for (int x = 0; x < area.width(); ++x) {
            save(to[x], from[x]);
        }
    }
}
