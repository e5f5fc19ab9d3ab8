// WAV files made byte by byte for the audio-file tests: the canonical 44-byte header, and any chunk
// arrangement, size or damage a test needs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace receive_test {

class WavBuilder {
public:
    WavBuilder() {
        text("RIFF");
        u32(0); // patched by bytes()
        text("WAVE");
    }

    // A "fmt " chunk of 16 bytes (block alignment and byte rate as the values imply).
    WavBuilder& fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                    std::optional<std::uint32_t> declaredSize = std::nullopt) {
        const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
        text("fmt ");
        u32(declaredSize.value_or(16));
        u16(format);
        u16(channels);
        u32(rate);
        u32(rate * align);
        u16(align);
        u16(bits);
        return *this;
    }

    // The extensible form: format 0xFFFE with the real format in the sub-format's first two bytes.
    WavBuilder& extensibleFmt(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits) {
        const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
        text("fmt ");
        u32(40);
        u16(0xFFFE);
        u16(channels);
        u32(rate);
        u32(rate * align);
        u16(align);
        u16(bits);
        u16(22);   // extension size
        u16(bits); // valid bits
        u32(0);    // channel mask
        u16(subFormat);
        const std::uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        bytes_.insert(bytes_.end(), guidRest, guidRest + 14);
        return *this;
    }

    // Any chunk; its declared size is the body's unless given, and an odd body gets its pad byte.
    WavBuilder& chunk(const char* id, const std::vector<std::uint8_t>& body,
                      std::optional<std::uint32_t> declaredSize = std::nullopt) {
        text(id);
        u32(declaredSize.value_or(std::uint32_t(body.size())));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        if (body.size() % 2 == 1 && !declaredSize) {
            bytes_.push_back(0);
        }
        return *this;
    }

    WavBuilder& data(const std::vector<std::uint8_t>& samples,
                     std::optional<std::uint32_t> declaredSize = std::nullopt) {
        return chunk("data", samples, declaredSize);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out = bytes_;
        const auto riffSize = std::uint32_t(out.size() - 8);
        std::memcpy(out.data() + 4, &riffSize, 4);
        return out;
    }

    bool writeTo(const QString& path) const {
        const std::vector<std::uint8_t> b = bytes();
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())) == qint64(b.size());
    }

private:
    void text(const char* four) { bytes_.insert(bytes_.end(), four, four + 4); }
    void u16(std::uint16_t v) {
        bytes_.push_back(std::uint8_t(v));
        bytes_.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }

    std::vector<std::uint8_t> bytes_;
};

// Sample bytes, little-endian.
inline std::vector<std::uint8_t> le16(std::initializer_list<std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        out.push_back(std::uint8_t(std::uint16_t(s)));
        out.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return out;
}

inline std::vector<std::uint8_t> le16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        out.push_back(std::uint8_t(std::uint16_t(s)));
        out.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return out;
}

// A canonical 44-byte-header file of 16-bit mono samples.
inline std::vector<std::uint8_t> canonical16(std::uint32_t rate, const std::vector<std::int16_t>& samples) {
    return WavBuilder().fmt(1, 1, rate, 16).data(le16(samples)).bytes();
}

} // namespace receive_test
