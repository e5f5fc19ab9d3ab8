#include "images/ImageCodecs.h"

#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, whose types it uses.
#include <jerror.h>
#include <png.h>

namespace images {

namespace {

bool sizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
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

void jpegScanLimit(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->input_scan_number > kMaxJpegScans) {
            std::strncpy(reinterpret_cast<JpegErrorManager*>(info->err)->message, "too many scans",
                         JMSG_LENGTH_MAX);
            std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
        }
    }
}

// What every decompression sets up after jpeg_create_decompress.
void limitJpegReading(jpeg_decompress_struct& info, jpeg_progress_mgr& progress) {
    info.mem->max_memory_to_use = kMaxJpegWorkingBytes;
    progress.progress_monitor = jpegScanLimit;
    info.progress = &progress;
}

// The encoding itself. Only plain data lives in this frame, so the jump back from an error skips
// no destructor; the caller owns the pixels and frees the output buffer.
bool compressJpeg(const unsigned char* rgb, int width, int height, int bytesPerLine, int quality,
                  unsigned char** out, unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    JpegErrorManager manager;
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    manager.message[0] = '\0';
    if (setjmp(manager.jump) != 0) {
        std::strncpy(message, manager.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb + std::size_t(info.next_scanline) * std::size_t(bytesPerLine));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Reads the header; the size and components of the picture, or false for data libjpeg refuses.
// The pixels go to the caller's buffer in a second pass (decompressJpeg), once it has made one.
bool readJpegHeader(const unsigned char* data, unsigned long size, int* width, int* height) {
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    manager.base.emit_message = jpegEmitMessage;
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    limitJpegReading(info, progress);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    *width = int(info.image_width);
    *height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes at 1/scaleDenominator of the full size (libjpeg's DCT scaling: 1, 2, 4 or 8) into the
// caller's buffer, which must be the scaled size that libjpeg computes.
bool decompressJpeg(const unsigned char* data, unsigned long size, unsigned char* rgb, int width, int height,
                    int bytesPerLine, int scaleDenominator) {
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    manager.base.emit_message = jpegEmitMessage;
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    limitJpegReading(info, progress);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(scaleDenominator);
    if (scaleDenominator > 1) {
        // A reduced picture is only ever made smaller still: the faster inverse transform and
        // plain chroma upsampling differ from the exact ones by less than the reduction hides.
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
    if (int(info.output_width) != width || int(info.output_height) != height || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb + std::size_t(info.output_scanline) * std::size_t(bytesPerLine);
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

// Reads the picture into *pixels as 8-bit RGB or RGBA. Only plain data lives in this frame, so the
// jump back from an error skips no destructor; the picture is the caller's.
bool readPng(PngSource& source, QImage* pixels, bool* alpha) {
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
    if (!sizeAllowed(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    *alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Whatever the file holds becomes 8-bit RGB, or RGBA with transparency.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!*alpha) {
        png_set_strip_alpha(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    *pixels = QImage(int(width), int(height), *alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels->isNull() || channels != (*alpha ? 4 : 3) || rowBytes > png_size_t(pixels->bytesPerLine())) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, pixels->scanLine(int(y)), nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

QByteArray encodePng(const QImage& picture, QString* error) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        setError(error, QStringLiteral("there is no picture to write"));
        return {};
    }
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width());
    image.height = png_uint_32(pixels.height());
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The row stride counts components; for 8-bit samples that is bytes.
    const png_int_32 stride = png_int_32(pixels.bytesPerLine());
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.constBits(), stride, nullptr) == 0) {
        setError(error, QString::fromUtf8(image.message));
        png_image_free(&image);
        return {};
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.constBits(), stride, nullptr) == 0) {
        setError(error, QString::fromUtf8(image.message));
        png_image_free(&image);
        return {};
    }
    bytes.resize(qsizetype(size));
    return bytes;
}

QByteArray encodeJpeg(const QImage& picture, int quality, QString* error) {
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
    const QImage rgb = opaque.convertToFormat(QImage::Format_RGB888);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool done = compressJpeg(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                                   std::clamp(quality, 0, 100), &out, &outSize, message);
    QByteArray bytes;
    if (done && out != nullptr) {
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    } else {
        setError(error, QString::fromUtf8(message));
    }
    std::free(out);
    return bytes;
}

std::optional<QImage> decodePng(const QByteArray& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0) {
        return std::nullopt;
    }
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()), 0};
    QImage pixels;
    bool alpha = false;
    if (!readPng(source, &pixels, &alpha)) {
        return std::nullopt;
    }
    return pixels.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

std::optional<QImage> decodeJpeg(const QByteArray& bytes) {
    // No reduced scale gives so many lines: the picture is decoded whole.
    std::optional<ScaledPicture> whole = decodeJpegForHeight(bytes, std::numeric_limits<int>::max());
    if (!whole) {
        return std::nullopt;
    }
    return std::move(whole->picture);
}

std::optional<ScaledPicture> decodeJpegForHeight(const QByteArray& bytes, int minLines) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    if (bytes.isEmpty() || !readJpegHeader(data, size, &width, &height) || !sizeAllowed(width, height)) {
        return std::nullopt;
    }
    // libjpeg rounds a scaled side up: ceil(side / denominator).
    const auto scaled = [](int side, int denominator) { return (side + denominator - 1) / denominator; };
    int denominator = 1;
    for (const int candidate : {8, 4, 2}) {
        if (scaled(height, candidate) >= minLines) {
            denominator = candidate;
            break;
        }
    }
    const int outWidth = scaled(width, denominator);
    const int outHeight = scaled(height, denominator);
    QImage rgb(outWidth, outHeight, QImage::Format_RGB888);
    if (rgb.isNull() ||
        !decompressJpeg(data, size, rgb.bits(), outWidth, outHeight, int(rgb.bytesPerLine()), denominator)) {
        return std::nullopt;
    }
    return ScaledPicture{rgb.convertToFormat(QImage::Format_RGB32), QSize(width, height)};
}

} // namespace images
