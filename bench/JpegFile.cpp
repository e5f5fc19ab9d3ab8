/*
 * Encodes a picture into JPEG bytes in memory through libjpeg, one row at a time. All settings
 * must be in place before jpeg_start_compress.
 */
#include "JpegFile.h"

#include <cstdio>
#include <cstdlib>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace bench {

QByteArray jpegFileOf(const QImage& picture, const JpegLayout& layout) {
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    // RGB888 stores red, green, blue in that byte order, which is what JCS_RGB expects.
    const QImage pixels = grey ? picture : picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(pixels.width());
    info.image_height = JDIMENSION(pixels.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, and resets sampling and quality, so the layout's choices must follow
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, layout.quality, TRUE);
    // Factors of 2 and 2 against 1 and 1 store colour at half the width and height. Grey has a
    // single component and keeps the defaults.
    if (!grey) {
        info.comp_info[0].h_samp_factor = layout.hSamp;
        info.comp_info[0].v_samp_factor = layout.vSamp;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (layout.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray copies, so the buffer that libjpeg allocated can be freed next.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

} // namespace bench
