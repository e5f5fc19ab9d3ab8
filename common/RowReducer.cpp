#include "common/RowReducer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pictures {

RowReducer::RowReducer(QSize size, int denominator, Pixels pixels)
    : width_(size.width()), height_(size.height()), denominator_(std::max(1, denominator)),
      alpha_(pixels == Pixels::Rgba),
      reduced_((size.width() + denominator_ - 1) / denominator_,
               (size.height() + denominator_ - 1) / denominator_,
               alpha_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32) {
    sums_.assign(std::size_t(reduced_.width()) * (alpha_ ? 4 : 3), 0);
}

void RowReducer::addRow(const uchar* row) {
    if (reduced_.isNull() || outputRow_ >= reduced_.height()) {
        return;
    }
    if (alpha_) {
        addTranslucentRow(row);
    } else {
        addOpaqueRow(row);
    }
}

void RowReducer::addTranslucentRow(const uchar* rgba) {
    // At most 64 pixels a block: 255 x 255 x 64 fits a 32-bit sum.
    quint32* sum = sums_.data();
    for (int x = 0; x < width_; x += denominator_, sum += 4) {
        const int end = std::min(width_, x + denominator_);
        for (int i = x; i < end; ++i, rgba += 4) {
            const quint32 alpha = rgba[3];
            sum[0] += rgba[0] * alpha;
            sum[1] += rgba[1] * alpha;
            sum[2] += rgba[2] * alpha;
            sum[3] += alpha;
        }
    }
    ++rowsAdded_;
    if (++rowsInBlock_ == denominator_ || rowsAdded_ == height_) {
        emitTranslucentBlockRow();
    }
}

void RowReducer::emitTranslucentBlockRow() {
    auto* out = reinterpret_cast<QRgb*>(reduced_.scanLine(outputRow_));
    const quint32* sum = sums_.data();
    for (int ox = 0, x = 0; x < width_; x += denominator_, ++ox, sum += 4) {
        const quint32 count = quint32(std::min(width_, x + denominator_) - x) * quint32(rowsInBlock_);
        // The mean of the premultiplied colours (colour x alpha / 255) and of alpha, rounded.
        const quint32 weighted = count * 255;
        out[ox] = qRgba(int((sum[0] + weighted / 2) / weighted), int((sum[1] + weighted / 2) / weighted),
                        int((sum[2] + weighted / 2) / weighted), int((sum[3] + count / 2) / count));
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    rowsInBlock_ = 0;
    ++outputRow_;
}

void RowReducer::addOpaqueRow(const uchar* rgb) {
    if (denominator_ == 1) {
        auto* out = reinterpret_cast<QRgb*>(reduced_.scanLine(outputRow_++));
        for (int x = 0; x < width_; ++x, rgb += 3) {
            out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
        return;
    }
    quint32* sum = sums_.data();
    const int wholeBlocks = width_ / denominator_;
    for (int block = 0; block < wholeBlocks; ++block, sum += 3) {
        // Summed in locals: the sums cannot alias the bytes for the compiler, which then keeps them in
        // registers.
        quint32 red = 0;
        quint32 green = 0;
        quint32 blue = 0;
        for (int i = 0; i < denominator_; ++i, rgb += 3) {
            red += rgb[0];
            green += rgb[1];
            blue += rgb[2];
        }
        sum[0] += red;
        sum[1] += green;
        sum[2] += blue;
    }
    for (int x = wholeBlocks * denominator_; x < width_; ++x, rgb += 3) {
        sum[0] += rgb[0];
        sum[1] += rgb[1];
        sum[2] += rgb[2];
    }
    ++rowsAdded_;
    // The last block row may hold fewer rows: it goes out with the picture's last row.
    if (++rowsInBlock_ == denominator_ || rowsAdded_ == height_) {
        emitBlockRow();
    }
}

void RowReducer::emitBlockRow() {
    auto* out = reinterpret_cast<QRgb*>(reduced_.scanLine(outputRow_));
    const quint32* sum = sums_.data();
    // A whole block holds a power of two of pixels: its mean is a shift. Only the blocks of the
    // last column and row need a division.
    const int wholeBlocks = rowsInBlock_ == denominator_ ? width_ / denominator_ : 0;
    const int shift = 2 * std::countr_zero(unsigned(denominator_));
    const quint32 half = (1u << shift) / 2;
    for (int ox = 0; ox < wholeBlocks; ++ox, sum += 3) {
        out[ox] =
            qRgb(int((sum[0] + half) >> shift), int((sum[1] + half) >> shift), int((sum[2] + half) >> shift));
    }
    for (int ox = wholeBlocks, x = wholeBlocks * denominator_; x < width_;
         x += denominator_, ++ox, sum += 3) {
        const quint32 count = quint32(std::min(width_, x + denominator_) - x) * quint32(rowsInBlock_);
        out[ox] = qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                       int((sum[2] + count / 2) / count));
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    rowsInBlock_ = 0;
    ++outputRow_;
}

} // namespace pictures
