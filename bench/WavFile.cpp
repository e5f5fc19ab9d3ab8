#include "WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace bench {
namespace {

uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool readWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= b.size()) {
        const uint32_t size = u32(&b[pos + 4]);
        const size_t body = pos + 8;
        const size_t avail = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && avail >= 16) {
            const uint32_t rate = u32(&b[body + 4]);
            // A rate of 0, or one that does not fit an int, is no sound to decode.
            if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
                error = "sample rate " + std::to_string(rate) + " Hz";
                return false;
            }
            out.channels = u16(&b[body + 2]);
            out.rate = static_cast<int>(rate);
            out.bits = u16(&b[body + 14]);
            haveFormat = true;
        } else if (std::memcmp(&b[pos], "data", 4) == 0 && haveFormat) {
            if ((out.bits != 8 && out.bits != 16) || out.channels < 1) {
                error = "only 8- or 16-bit PCM is read";
                return false;
            }
            const size_t frame = static_cast<size_t>(out.bits / 8 * out.channels);
            for (size_t i = 0; i + frame <= avail; i += frame) {
                const unsigned char* p = &b[body + i];
                out.mono.push_back(out.bits == 8 ? static_cast<int16_t>((p[0] - 128) * 256)
                                                 : static_cast<int16_t>(u16(p)));
            }
            return true;
        }
        pos = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

bool writeWav(const std::string& path, const std::vector<int16_t>& mono, int rate) {
    // The header's sizes are 32 bits: the byte rate of any positive int rate
    // fits once taken unsigned, the data only up to 4 GB.
    if (rate <= 0 || mono.size() > (UINT32_MAX - 36) / 2)
        return false;
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        f.put(static_cast<char>(v & 0xFF));
        f.put(static_cast<char>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(mono.size() * 2);
    f.write("RIFF", 4);
    put32(36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2u);
    put16(2);
    put16(16);
    f.write("data", 4);
    put32(bytes);
    for (int16_t s : mono)
        put16(static_cast<uint16_t>(s));
    return static_cast<bool>(f);
}

} // namespace bench
