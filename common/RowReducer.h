// Averages a picture down to 1/n of its size (n = 1, 2, 4 or 8) while its rows come from a decoder,
// so that a thumbnail never needs the whole picture in memory: each output pixel is the mean of an
// n x n block, the blocks of the last column and row holding what is left (the sides round up, as
// libjpeg's scaled decoding does).
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace pictures {

class RowReducer {
public:
    // A picture of width x height opaque pixels to reduce by denominator.
    RowReducer(QSize size, int denominator);

    // The reduced size: ceil(side / denominator) on each side.
    QSize reducedSize() const { return reduced_.size(); }
    // False when the reduced picture could not be allocated.
    bool isValid() const { return !reduced_.isNull(); }

    // The next row of the picture: width pixels of three bytes, red, green and blue.
    void addRow(const uchar* rgb);
    // The reduced picture (Format_RGB32), once every row has been added.
    QImage result() const { return reduced_; }

private:
    void emitBlockRow();

    int width_;
    int height_;
    int denominator_;
    int rowsAdded_ = 0;
    int rowsInBlock_ = 0;
    int outputRow_ = 0;
    std::vector<quint32> sums_; // red, green and blue of each block of the current block row
    QImage reduced_;
};

} // namespace pictures
