// Averages a picture down to 1/n of its size (n = 1, 2, 4 or 8) while its rows come from a decoder,
// so that a thumbnail never needs the whole picture in memory: each output pixel is the mean of an
// n x n block, the blocks of the last column and row holding what is left (the sides round up, as
// libjpeg's scaled decoding does). A picture with alpha is averaged by weight of its pixels'
// opacity, as a smooth scaling of it would: a transparent pixel lends the block none of its colour.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace pictures {

class RowReducer {
public:
    // The rows' layout: red, green and blue bytes, or red, green, blue and alpha.
    enum class Pixels { Rgb, Rgba };

    // A picture of width x height pixels to reduce by denominator.
    RowReducer(QSize size, int denominator, Pixels pixels = Pixels::Rgb);

    // The reduced size: ceil(side / denominator) on each side.
    QSize reducedSize() const { return reduced_.size(); }
    // False when the reduced picture could not be allocated.
    bool isValid() const { return !reduced_.isNull(); }

    // The next row of the picture: width pixels of three or four bytes, as the layout says.
    void addRow(const uchar* row);
    // The reduced picture, once every row has been added: Format_RGB32, or with alpha
    // Format_ARGB32_Premultiplied.
    QImage result() const { return reduced_; }

private:
    void addOpaqueRow(const uchar* rgb);
    void addTranslucentRow(const uchar* rgba);
    void emitBlockRow();
    void emitTranslucentBlockRow();

    int width_;
    int height_;
    int denominator_;
    bool alpha_;
    int rowsAdded_ = 0;
    int rowsInBlock_ = 0;
    int outputRow_ = 0;
    // Per block of the current block row: red, green and blue, or with alpha the three weighted by
    // it and alpha itself.
    std::vector<quint32> sums_;
    QImage reduced_;
};

} // namespace pictures
