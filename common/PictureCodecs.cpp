#include "common/PictureCodecs.h"

#include "common/PlainPngReader.h"
#include "common/RowReducer.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, whose types it uses.
#include <jerror.h>
#include <libdeflate.h>
#include <png.h>

namespace pictures {

namespace {

// QImage's 32-bit formats keep a pixel as one word 0xAARRGGBB, which lies in memory as B, G, R, A on
// a little-endian machine. libjpeg and libpng read and write that order directly, which spares a
// conversion of every picture; on reading, libjpeg sets the fourth byte to 0xff.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kJpegRgb32In = JCS_EXT_BGRX;
constexpr J_COLOR_SPACE kJpegRgb32Out = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kJpegRgb32In = JCS_EXT_XRGB;
constexpr J_COLOR_SPACE kJpegRgb32Out = JCS_EXT_ARGB;
#endif

// libjpeg's reduced decoding: the smallest of 1/8, 1/4 and 1/2 of the height that still gives at
// least minLines lines, else 1 (the whole picture). libjpeg rounds a reduced side up.
int reductionForHeight(int height, int minLines) {
    for (const int candidate : {8, 4, 2}) {
        if ((height + candidate - 1) / candidate >= minLines) {
            return candidate;
        }
    }
    return 1;
}

void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// ---- libjpeg's errors: it reports a fatal one by calling error_exit, which must not return. The
// error manager jumps back to the call that set up the work, with the message kept.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are not printed to the console.
void jpegOutputMessage(j_common_ptr) {}

// ---- Reading, with the same care as for PNG files: libjpeg's own memory is bounded (a progressive
// file keeps every coefficient of the picture), a file with an absurd number of scans is refused,
// and data that ends before the picture does is refused rather than filled out with grey, so that a
// few hundred bytes declaring a huge picture cost little.
constexpr long kMaxJpegWorkingBytes = 256L * 1024 * 1024;
constexpr int kMaxJpegScans = 1000;

void jpegEmitMessage(j_common_ptr info, int level) {
    // Level -1 is a warning about damaged data; of those, only the end of the data comes early.
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
        jpegErrorExit(info);
    }
}

// libjpeg's progress monitor, called as it works through rows and passes: it also carries the
// caller's stop, so that a progressive file, whose every scan is read inside jpeg_start_decompress,
// stops there too.
struct JpegProgress {
    jpeg_progress_mgr base{};
    const std::stop_token* stop = nullptr;
};

void jpegGiveUp(j_common_ptr info, const char* why) {
    std::strncpy(reinterpret_cast<JpegErrorManager*>(info->err)->message, why, JMSG_LENGTH_MAX);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegScanLimit(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->input_scan_number > kMaxJpegScans) {
            jpegGiveUp(info, "too many scans");
        }
        const auto* progress = reinterpret_cast<const JpegProgress*>(info->progress);
        if (progress->stop != nullptr && progress->stop->stop_requested()) {
            jpegGiveUp(info, "stopped");
        }
    }
}

// The one error set-up of every libjpeg compression and decompression: a fatal error jumps back to
// the caller's setjmp with its message kept, warnings stay off the console, and a reader also
// treats data that ends before the picture does as fatal.
enum class JpegWork { Writing, Reading };

jpeg_error_mgr* jpegErrors(JpegErrorManager& manager, JpegWork work) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    if (work == JpegWork::Reading) {
        manager.base.emit_message = jpegEmitMessage;
    }
    manager.message[0] = '\0';
    return &manager.base;
}

// What every decompression does after its setjmp: the bounded reader over the bytes, up to the
// header. A fatal error on the way jumps back to that setjmp.
void startJpegReading(jpeg_decompress_struct& info, JpegProgress& progress, const unsigned char* data,
                      unsigned long size) {
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegWorkingBytes;
    progress.base.progress_monitor = jpegScanLimit;
    info.progress = &progress.base;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
}

// The encoding itself. Only plain data lives in this frame, so the jump back from an error skips
// no destructor; the caller owns the pixels and frees the output buffer.
bool compressJpeg(const unsigned char* rgb32, int width, int height, int bytesPerLine, int quality,
                  JpegEncoding encoding, unsigned char** out, unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    JpegErrorManager manager;
    info.err = jpegErrors(manager, JpegWork::Writing);
    if (setjmp(manager.jump) != 0) {
        std::strncpy(message, manager.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = kJpegRgb32In;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (quality >= kFullColourJpegQuality) {
        // Every pixel keeps its own colour (4:4:4): libjpeg's default halves the colour both ways,
        // which costs a received picture's fine colour detail some 14 dB at quality 100.
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (encoding == JpegEncoding::Fast) {
        info.dct_method = JDCT_IFAST;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb32 + std::size_t(info.next_scanline) * std::size_t(bytesPerLine));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// What a JPEG file's header tells of the picture: its size, and what libjpeg's working memory
// depends on.
struct JpegLayout {
    int width = 0;
    int height = 0;
    // Its scans come one after another (progressive, or one component at a time): libjpeg then holds
    // the coefficients of the whole picture until the last scan.
    bool multipleScans = false;
    int components = 0;
    int hSamp[MAX_COMPONENTS] = {};
    int vSamp[MAX_COMPONENTS] = {};
};

// Reads the header; the layout of the picture, or false for data libjpeg refuses. The pixels go to
// the caller's buffer in a second pass (decompressJpeg), once it has made one.
bool readJpegHeader(const unsigned char* data, unsigned long size, JpegLayout* layout) {
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    JpegProgress progress;
    info.err = jpegErrors(manager, JpegWork::Reading);
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    startJpegReading(info, progress, data, size);
    layout->width = int(info.image_width);
    layout->height = int(info.image_height);
    layout->multipleScans = jpeg_has_multiple_scans(&info) != FALSE;
    layout->components = std::clamp(info.num_components, 0, MAX_COMPONENTS);
    for (int c = 0; c < layout->components; ++c) {
        layout->hSamp[c] = info.comp_info[c].h_samp_factor;
        layout->vSamp[c] = info.comp_info[c].v_samp_factor;
    }
    jpeg_destroy_decompress(&info);
    return true;
}

bool readJpegHeader(const unsigned char* data, unsigned long size, int* width, int* height) {
    JpegLayout layout;
    if (!readJpegHeader(data, size, &layout)) {
        return false;
    }
    *width = layout.width;
    *height = layout.height;
    return true;
}

// A JPEG file begins with its start marker; libjpeg takes what follows it as the decoders do,
// skipping stray bytes before the next marker.
bool beginsAsJpeg(const QByteArray& bytes) {
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xff && uchar(bytes[1]) == 0xd8;
}

qint64 roundedUp(qint64 value, qint64 step) {
    return (value + step - 1) / step * step;
}

// What decodeJpegForHeight takes for the layout: the picture it makes, at the reduced size, and
// libjpeg's working memory. A file of multiple scans keeps every coefficient of the picture, 64 of
// 2 bytes a block of 8 x 8 samples of each component, its blocks rounded up to whole units of its
// sampling (6 bytes a pixel for 4:4:4, 3 for 4:2:0); every file takes rows of samples besides, some
// 96 bytes a column of the picture at most.
qint64 jpegDecodingBytes(const JpegLayout& layout, int minLines) {
    const qint64 denominator = reductionForHeight(layout.height, minLines);
    const qint64 picture = 4 * ((layout.width + denominator - 1) / denominator) *
                           ((layout.height + denominator - 1) / denominator);
    qint64 coefficients = 0;
    if (layout.multipleScans) {
        int maxH = 1;
        int maxV = 1;
        for (int c = 0; c < layout.components; ++c) {
            maxH = std::max(maxH, layout.hSamp[c]);
            maxV = std::max(maxV, layout.vSamp[c]);
        }
        for (int c = 0; c < layout.components; ++c) {
            const qint64 h = std::max(layout.hSamp[c], 1);
            const qint64 v = std::max(layout.vSamp[c], 1);
            const qint64 columns = (qint64(layout.width) * h + 8 * maxH - 1) / (8 * maxH);
            const qint64 rows = (qint64(layout.height) * v + 8 * maxV - 1) / (8 * maxV);
            coefficients += roundedUp(columns, h) * roundedUp(rows, v) * 64 * 2;
        }
        // libjpeg holds no more than its bound: a file that needs more is refused on the way.
        coefficients = std::min<qint64>(coefficients, kMaxJpegWorkingBytes);
    }
    const qint64 sampleRows = 96 * qint64(layout.width);
    return picture + coefficients + sampleRows;
}

// Decodes at 1/scaleDenominator of the full size (libjpeg's DCT scaling: 1, 2, 4 or 8) into the
// caller's RGB32 buffer, which must be the scaled size that libjpeg computes.
bool decompressJpeg(const unsigned char* data, unsigned long size, unsigned char* rgb32, int width,
                    int height, int bytesPerLine, int scaleDenominator, const std::stop_token& stop) {
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    JpegProgress progress;
    progress.stop = &stop;
    info.err = jpegErrors(manager, JpegWork::Reading);
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    startJpegReading(info, progress, data, size);
    info.out_color_space = kJpegRgb32Out;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(scaleDenominator);
    if (scaleDenominator > 1) {
        // A reduced picture is only ever made smaller still: the faster inverse transform and
        // plain chroma upsampling differ from the exact ones by less than the reduction hides.
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
    if (int(info.output_width) != width || int(info.output_height) != height || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        if (stop.stop_requested()) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        JSAMPROW row = rgb32 + std::size_t(info.output_scanline) * std::size_t(bytesPerLine);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- libpng's reading, with its limits set so that a damaged or hostile file costs little: a chunk
// that declares more bytes than the file holds fails at its first read instead of being allocated
// first, ancillary chunks the picture does not need (texts, profiles, unknown chunks) are skipped
// unread, and compressed ancillary data may not expand without bound.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxPngAncillaryChunks = 128;

// The largest picture the fast reader of plain files takes (2048 x 2048, 12 MB inflated): every
// received picture and camera photo of a gallery, but not a picture whose inflated pixels alone
// would weigh hundreds of megabytes.
constexpr qint64 kMaxPlainPngPixels = qint64(2048) * 2048;

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

void pngReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position) {
        png_error(png, "the file ends inside a chunk");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// libpng reports a fatal error by calling this, which must not return; it jumps back to readPng.
void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings about a damaged ancillary chunk are not printed to the console.
void pngWarning(png_structp, png_const_charp) {}

// What readPng makes of a file: the whole picture, decoded straight into the format it is kept in
// (Format_RGB32, or Format_ARGB32 with alpha) so that its pixels are held once; or, when a
// reduction was asked for and the file is not interlaced, the picture averaged down (Format_RGB32,
// or Format_ARGB32_Premultiplied with alpha) row by row as it is read. The caller owns it, so that
// readPng's frame holds no object that the jump back from an error would skip.
struct PngReading {
    int minLines = std::numeric_limits<int>::max(); // the lines asked for: reduce no further
    const std::stop_token* stop = nullptr;          // looked at before each row
    QImage picture;
    QSize fullSize;
    bool alpha = false;
    std::vector<unsigned char> row;
    std::optional<RowReducer> reducer;
};

// libpng's transformations that lay each pixel out as a QImage 32-bit word (0xAARRGGBB) lies in
// memory, opaque pixels given 0xff.
void setQImageWordLayout(png_structp png, bool alpha) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha) {
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
#else
    if (alpha) {
        png_set_swap_alpha(png);
    } else {
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
#endif
}

// Reads the picture into reading. Only plain data lives in this frame, so the jump back from an
// error skips no destructor.
bool readPng(PngSource& source, PngReading& reading) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, pngReadFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_cache_max(png, kMaxPngAncillaryChunks);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // Everything but the chunks that make the pixels is skipped without being kept.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0tIME\0"
                                       "pHYs\0oFFs\0sTER";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!pictureSizeAllowed(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Whatever the file holds becomes 8-bit RGB, or RGBA with transparency: as rows of three or
    // four bytes for the reducer, as QImage words for a whole picture.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!alpha) {
        png_set_strip_alpha(png);
    }
    const int passes = png_set_interlace_handling(png);
    const int denominator = reductionForHeight(int(height), reading.minLines);
    const bool reduce = denominator > 1 && passes == 1;
    if (!reduce) {
        setQImageWordLayout(png, alpha);
    }
    png_read_update_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    const int wanted = reduce && !alpha ? 3 : 4;
    if (channels != wanted || rowBytes != png_size_t(width) * png_size_t(channels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    reading.fullSize = QSize(int(width), int(height));
    reading.alpha = alpha;
    if (reduce) {
        // Each row is averaged into the reduced picture as soon as it is read.
        reading.reducer.emplace(reading.fullSize, denominator,
                                alpha ? RowReducer::Pixels::Rgba : RowReducer::Pixels::Rgb);
        reading.row.resize(rowBytes);
        if (!reading.reducer->isValid()) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            if (reading.stop->stop_requested()) {
                png_destroy_read_struct(&png, &info, nullptr);
                return false;
            }
            png_read_row(png, reading.row.data(), nullptr);
            reading.reducer->addRow(reading.row.data());
        }
    } else {
        reading.picture =
            QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (reading.picture.isNull()) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                if (reading.stop->stop_requested()) {
                    png_destroy_read_struct(&png, &info, nullptr);
                    return false;
                }
                png_read_row(png, reading.picture.scanLine(int(y)), nullptr);
            }
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- libpng's writing: the picture's rows go to the compressor one at a time, and what it makes goes
// straight to the caller's device, so a picture is compressed once and never held twice.

// How a picture is laid out in the file (PNG colour type) and the QImage format its rows are handed
// over in: QImage's 32-bit words, laid out by libpng's transformations as for reading, or grey bytes.
struct PngLayout {
    int colourType;
    QImage::Format rows;
};

// The rows of a picture in the layout's format: its own scan lines when it is in that format, else
// converted a strip at a time, so that no whole converted copy is ever held.
class PngRows {
public:
    PngRows(const QImage& picture, QImage::Format format) : picture_(picture), format_(format) {}
    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }
    // Row y, rows asked for in order; null when a strip could not be converted.
    const unsigned char* row(int y) {
        if (picture_.format() == format_) {
            return picture_.constScanLine(y);
        }
        if (strip_.isNull() || y < stripStart_ || y >= stripStart_ + strip_.height()) {
            stripStart_ = y;
            strip_ = picture_.copy(0, y, picture_.width(), std::min(kStripRows, picture_.height() - y))
                         .convertToFormat(format_);
            if (strip_.isNull()) {
                return nullptr;
            }
        }
        return strip_.constScanLine(y - stripStart_);
    }

private:
    static constexpr int kStripRows = 64;
    const QImage& picture_;
    const QImage::Format format_;
    QImage strip_;
    int stripStart_ = 0;
};

// Whether every pixel of a picture is opaque: then its alpha channel carries nothing and the file
// leaves it out (a picture read back from a file is held with one, opaque or not).
bool everyPixelOpaque(const QImage& picture) {
    if (!picture.hasAlphaChannel()) {
        return true;
    }
    const bool words =
        picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    PngRows rows(picture, words ? picture.format() : QImage::Format_ARGB32);
    for (int y = 0; y < rows.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rows.row(y));
        if (row == nullptr) {
            return false;
        }
        for (int x = 0; x < rows.width(); ++x) {
            if (qAlpha(row[x]) != 255) {
                return false;
            }
        }
    }
    return true;
}

PngLayout pngLayoutOf(const QImage& picture) {
    if (picture.format() == QImage::Format_Grayscale8) {
        return {PNG_COLOR_TYPE_GRAY, QImage::Format_Grayscale8};
    }
    if (everyPixelOpaque(picture)) {
        return {PNG_COLOR_TYPE_RGB, QImage::Format_RGB32};
    }
    return {PNG_COLOR_TYPE_RGB_ALPHA, QImage::Format_ARGB32};
}

struct PngSink {
    QIODevice* device;
    const RowCompressed* compressed;
    char message[200];
};

void pngWriteToDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (sink->device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
        png_error(png, "the file could not be written");
    }
}

void pngFlushNothing(png_structp) {}

// libpng's fatal error while writing: the message kept, then the jump back to compressPng.
void pngWriteError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::strncpy(sink->message, message, sizeof sink->message - 1);
    sink->message[sizeof sink->message - 1] = '\0';
    png_longjmp(png, 1);
}

// The compression itself, as the simplified API of libpng makes it (default filters and zlib level,
// the sRGB chunk). Only plain data lives in this frame, so the jump back from an error skips no
// destructor; the rows are converted by the caller's object between two calls into libpng.
bool compressPng(PngRows& rows, int colourType, PngSink& sink) {
    sink.message[0] = '\0';
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngWriteError, pngWarning);
    if (png == nullptr) {
        std::strncpy(sink.message, "libpng could not start", sizeof sink.message - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::strncpy(sink.message, "libpng could not start", sizeof sink.message - 1);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWriteToDevice, pngFlushNothing);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    if (colourType != PNG_COLOR_TYPE_GRAY) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        if (colourType == PNG_COLOR_TYPE_RGB) {
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        }
#else
        if (colourType == PNG_COLOR_TYPE_RGB) {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        } else {
            png_set_swap_alpha(png);
        }
#endif
    }
    for (int y = 0; y < rows.height(); ++y) {
        const unsigned char* row = rows.row(y);
        if (row == nullptr) {
            png_error(png, "the picture could not be converted: there may not be enough memory");
        }
        png_write_row(png, row);
        if (*sink.compressed) {
            (*sink.compressed)(y);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool pictureSizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::optional<QSize> declaredPictureSize(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // A PNG file begins with its signature and the IHDR chunk: length (13), type, then the width and
    // height as big-endian 32-bit numbers, which the format keeps below 2^31, five more bytes and the
    // checksum of type and data. A header whose checksum fails declares nothing: a damaged file is
    // not taken for a large one.
    if (bytes.size() >= 33 && png_sig_cmp(data, 0, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const auto number = [data](int at) {
            return (quint32(data[at]) << 24) | (quint32(data[at + 1]) << 16) | (quint32(data[at + 2]) << 8) |
                   quint32(data[at + 3]);
        };
        const quint32 width = number(16);
        const quint32 height = number(20);
        if (number(8) != 13 || libdeflate_crc32(0, data + 12, 4 + 13) != number(29) || width == 0 ||
            height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
            return std::nullopt;
        }
        return QSize(int(width), int(height));
    }
    int width = 0;
    int height = 0;
    if (beginsAsJpeg(bytes) &&
        readJpegHeader(data, static_cast<unsigned long>(bytes.size()), &width, &height)) {
        return QSize(width, height);
    }
    return std::nullopt;
}

std::optional<qint64> decodingBytes(const QByteArray& bytes, int minLines) {
    const std::optional<QSize> size = declaredPictureSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    if (!pictureSizeAllowed(size->width(), size->height())) {
        return 0; // refused from its header, before anything is set aside
    }
    if (!beginsAsJpeg(bytes)) {
        // A PNG file: at most the whole picture, four bytes a pixel (the fast reader's inflated rows
        // take three and a reduced one's rows less).
        return 4 * qint64(size->width()) * size->height();
    }
    JpegLayout layout;
    if (!readJpegHeader(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<unsigned long>(bytes.size()), &layout)) {
        return std::nullopt;
    }
    return jpegDecodingBytes(layout, minLines);
}

bool writePng(const QImage& picture, QIODevice& out, QString* error, const RowCompressed& compressed) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        setError(error, QStringLiteral("there is no picture to write"));
        return false;
    }
    const PngLayout layout = pngLayoutOf(picture);
    PngRows rows(picture, layout.rows);
    PngSink sink{&out, &compressed, {}};
    if (!compressPng(rows, layout.colourType, sink)) {
        setError(error, QString::fromUtf8(sink.message));
        return false;
    }
    return true;
}

QByteArray encodePng(const QImage& picture, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writePng(picture, buffer, error)) {
        return {};
    }
    return bytes;
}

QByteArray encodeJpeg(const QImage& picture, int quality, QString* error, JpegEncoding encoding) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        setError(error, QStringLiteral("there is no picture to write"));
        return {};
    }
    // Transparent parts are laid on white first, as a JPEG file has no alpha channel.
    QImage opaque = picture;
    if (picture.hasAlphaChannel()) {
        opaque = QImage(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    const QImage rgb32 = opaque.convertToFormat(QImage::Format_RGB32);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool done =
        compressJpeg(rgb32.constBits(), rgb32.width(), rgb32.height(), int(rgb32.bytesPerLine()),
                     std::clamp(quality, 0, 100), encoding, &out, &outSize, message);
    QByteArray bytes;
    if (done && out != nullptr) {
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    } else {
        setError(error, QString::fromUtf8(message));
    }
    std::free(out);
    return bytes;
}

std::optional<QImage> decodePng(const QByteArray& bytes, const std::stop_token& stop) {
    std::optional<ScaledPicture> whole = decodePngForHeight(bytes, std::numeric_limits<int>::max(), stop);
    if (!whole) {
        return std::nullopt;
    }
    return std::move(whole->picture);
}

std::optional<ScaledPicture> decodePngForHeight(const QByteArray& bytes, int minLines,
                                                const std::stop_token& stop) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0) {
        return std::nullopt;
    }
    // The commonest files take the fast way; the rest, and any file it finds fault with, libpng's.
    // The fast way holds all the file's pixels inflated at once, in one call that no stop cuts short,
    // so a large picture goes to libpng, which hands them over a row at a time.
    if (const std::optional<PlainPngPixels> plain =
            readPlainPng(bytes, kMaxImageSide, std::min(kMaxImagePixels, kMaxPlainPngPixels), stop)) {
        RowReducer reducer(plain->size, reductionForHeight(plain->size.height(), minLines));
        if (!reducer.isValid()) {
            return std::nullopt;
        }
        for (int y = 0; y < plain->size.height(); ++y) {
            if (stop.stop_requested()) {
                return std::nullopt;
            }
            reducer.addRow(plain->row(y));
        }
        return ScaledPicture{reducer.result(), plain->size};
    }
    if (stop.stop_requested()) {
        return std::nullopt; // not a fault of the file: libpng need not judge it
    }
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()), 0};
    PngReading reading;
    reading.minLines = minLines;
    reading.stop = &stop;
    if (!readPng(source, reading)) {
        return std::nullopt;
    }
    if (reading.reducer) {
        return ScaledPicture{reading.reducer->result(), reading.fullSize};
    }
    return ScaledPicture{std::move(reading.picture), reading.fullSize};
}

std::optional<QImage> decodeJpeg(const QByteArray& bytes, const std::stop_token& stop) {
    // No reduced scale gives so many lines: the picture is decoded whole.
    std::optional<ScaledPicture> whole = decodeJpegForHeight(bytes, std::numeric_limits<int>::max(), stop);
    if (!whole) {
        return std::nullopt;
    }
    return std::move(whole->picture);
}

std::optional<ScaledPicture> decodeJpegForHeight(const QByteArray& bytes, int minLines,
                                                 const std::stop_token& stop) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    if (!beginsAsJpeg(bytes) || !readJpegHeader(data, size, &width, &height) ||
        !pictureSizeAllowed(width, height)) {
        return std::nullopt;
    }
    const int denominator = reductionForHeight(height, minLines);
    // libjpeg rounds a scaled side up: ceil(side / denominator).
    const int outWidth = (width + denominator - 1) / denominator;
    const int outHeight = (height + denominator - 1) / denominator;
    QImage picture(outWidth, outHeight, QImage::Format_RGB32);
    if (picture.isNull() || !decompressJpeg(data, size, picture.bits(), outWidth, outHeight,
                                            int(picture.bytesPerLine()), denominator, stop)) {
        return std::nullopt;
    }
    return ScaledPicture{std::move(picture), QSize(width, height)};
}

} // namespace pictures
