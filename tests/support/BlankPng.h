// A PNG file that declares a picture of any size, far beyond the decoders' limits if need be, yet
// takes a few kilobytes, as a hostile file's pictures do: for the tests that weigh pictures by
// their headers before anything is decoded.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace test_support {

// A whole, valid PNG file of width x height blank 1-bit grey pixels: every row a filter byte and
// zeros, which zlib squeezes to about a thousandth. 20000 x 20000 gives some 50 KB.
inline QByteArray blankPng(quint32 width, quint32 height) {
    const auto crc32 = [](const QByteArray& bytes) {
        std::uint32_t crc = 0xffffffffu;
        for (const char c : bytes) {
            crc ^= std::uint8_t(c);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
        }
        return crc ^ 0xffffffffu;
    };
    const auto big = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return big(quint32(data.size())) + typed + big(crc32(typed));
    };
    const qsizetype rowBytes = 1 + (qsizetype(width) + 7) / 8;
    const QByteArray rows(rowBytes * qsizetype(height), '\0');
    // qCompress gives a zlib stream after four bytes of its own (the uncompressed length).
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    QByteArray header = big(width) + big(height);
    header += QByteArray("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, adaptive filters, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

} // namespace test_support
