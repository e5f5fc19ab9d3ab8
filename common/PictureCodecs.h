// PNG and JPEG in memory, through libpng and libjpeg: encoding a picture for a file and decoding a
// file's bytes into a picture. Nothing here touches the file system.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace pictures {

// Pictures larger than this, on either side or in all, are refused by the decoders, so that a
// damaged or hostile file cannot make the program allocate gigabytes.
inline constexpr int kMaxImageSide = 32768;
inline constexpr qint64 kMaxImagePixels = qint64(64) * 1024 * 1024;

// Whether a picture of that size is within the limits above.
bool pictureSizeAllowed(qint64 width, qint64 height);

// The width and height a PNG or JPEG file's header declares, read from its first bytes without
// decoding a pixel, so that a picture too large can be named before anything is set aside for it.
// None when the bytes begin as neither, or the header cannot be read (a PNG header whose checksum
// fails included). A JPEG file is judged as the decoder judges it: its start marker, then whatever
// libjpeg reads as a header (stray bytes before a marker are skipped, as libjpeg skips them).
std::optional<QSize> declaredPictureSize(const QByteArray& bytes);

// The most memory decodePngForHeight or decodeJpegForHeight takes for the file at minLines, besides
// its bytes, judged from its header as declaredPictureSize reads it: for a PNG file the whole
// picture, 4 bytes a pixel; for a JPEG file the picture at its reduced size and libjpeg's working
// memory, which for a progressive file holds the coefficients of the whole picture (up to 6 bytes a
// pixel). 0 for a picture the decoders refuse by its size; none when the header cannot be read.
std::optional<qint64> decodingBytes(const QByteArray& bytes, int minLines);

// Told of each row of a picture as the PNG compressor takes it, with the row's number: a caller that
// follows a long encoding's progress, or counts the compressor's passes, learns it here.
using RowCompressed = std::function<void(int row)>;

// A PNG file of the picture written into out as it is compressed, in one pass: grey for a
// Format_Grayscale8 picture, RGB for any other picture whose every pixel is opaque (whatever its
// format), RGBA otherwise. False, with the reason in *error, when the picture is empty, libpng fails
// or out takes fewer bytes than it is given.
bool writePng(const QImage& picture, QIODevice& out, QString* error = nullptr,
              const RowCompressed& compressed = {});

// The bytes of that PNG file. Empty, with the reason in *error, when the picture is empty or libpng
// fails.
QByteArray encodePng(const QImage& picture, QString* error = nullptr);

// How carefully a JPEG file is encoded: Exact uses libjpeg's accurate transform, Fast its faster,
// slightly coarser one, for pictures that are only ever shown small.
enum class JpegEncoding { Exact, Fast };

// From this quality up a JPEG file keeps the colour of every pixel (4:4:4); below it, the colour is
// halved both ways (4:2:0), libjpeg's default, for smaller files.
inline constexpr int kFullColourJpegQuality = 90;

// The bytes of a baseline JPEG file of the picture at the given quality (clamped to 0..100; libjpeg
// treats 0 as 1), in full colour from kFullColourJpegQuality up. Empty, with the reason in *error,
// when the picture is empty or libjpeg fails.
QByteArray encodeJpeg(const QImage& picture, int quality, QString* error = nullptr,
                      JpegEncoding encoding = JpegEncoding::Exact);

// The decoders below look at stop between rows (and between a progressive JPEG file's passes) and
// give none once it is asked for: a picture of many megapixels no longer wanted (its window closing)
// costs a row more, not the rest of its decoding.

// The picture in PNG bytes (Format_ARGB32 with alpha, else Format_RGB32), or none when the data is
// not a whole, undamaged PNG file or is too large.
std::optional<QImage> decodePng(const QByteArray& bytes, const std::stop_token& stop = {});

// The picture in JPEG bytes (Format_RGB32), or none when libjpeg cannot read it or it is too large.
std::optional<QImage> decodeJpeg(const QByteArray& bytes, const std::stop_token& stop = {});

// A picture decoded smaller than its file's full size, with that full size.
struct ScaledPicture {
    QImage picture;
    QSize fullSize;
};

// The picture in PNG bytes as decodePng gives it, but a non-interlaced one averaged down while it
// is read, to the smallest of 1/8, 1/4 and 1/2 that still gives at least minLines lines (the sides
// rounded up): Format_RGB32, or Format_ARGB32_Premultiplied for a picture with alpha, its colours
// weighted by their opacity. An interlaced picture comes whole. None as decodePng.
std::optional<ScaledPicture> decodePngForHeight(const QByteArray& bytes, int minLines,
                                                const std::stop_token& stop = {});

// The picture in JPEG bytes decoded through libjpeg's scaling at the smallest of 1/8, 1/4 and 1/2
// that still gives at least minLines lines, else at full size (Format_RGB32); none as decodeJpeg.
// Decoding at a fraction skips most of the work, which is what makes thumbnails of large folders
// cheap: 320 x 256 decodes straight to 160 x 128.
std::optional<ScaledPicture> decodeJpegForHeight(const QByteArray& bytes, int minLines,
                                                 const std::stop_token& stop = {});

} // namespace pictures
