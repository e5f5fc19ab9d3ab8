#include "images/ImageCodecs.h"

#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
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

// Warnings (a file cut short, say) are not printed to the console.
void jpegOutputMessage(j_common_ptr) {}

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
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    *width = int(info.image_width);
    *height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decompressJpeg(const unsigned char* data, unsigned long size, unsigned char* rgb, int width, int height,
                    int bytesPerLine) {
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.output_message = jpegOutputMessage;
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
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
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size())) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    QImage pixels(int(image.width), int(image.height),
                  alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull()) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (png_image_finish_read(&image, nullptr, pixels.bits(), png_int_32(pixels.bytesPerLine()), nullptr) ==
        0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pixels.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

std::optional<QImage> decodeJpeg(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    if (bytes.isEmpty() || !readJpegHeader(data, size, &width, &height) || !sizeAllowed(width, height)) {
        return std::nullopt;
    }
    QImage rgb(width, height, QImage::Format_RGB888);
    if (rgb.isNull() || !decompressJpeg(data, size, rgb.bits(), width, height, int(rgb.bytesPerLine()))) {
        return std::nullopt;
    }
    return rgb.convertToFormat(QImage::Format_RGB32);
}

} // namespace images
