/*
 * Walks the chunks of a WAV file held in memory, works out where the sound lies and how its
 * samples are stored, and turns them into 16-bit mono. readWavLayout comes first: it yields either
 * a filled WavLayout or a reason for refusal. The skip functions and the converters then work from
 * that layout, so it must be used with the same bytes it was read from. monoSamples checks the
 * layout against the file again before it hands the run of frames to convertFrames. No state is
 * kept between calls.
 */
#include "receive/WavFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace receive {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The fields of "fmt " that are read: format, channels, rate, ..., bits at 14; the extensible
// form's sub-format (whose first two bytes are the format code) at 24.
constexpr std::size_t kFmtBytes = 16;
constexpr std::size_t kExtensibleFmtBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;

// The low byte comes first: the bytes 0x44 0xAC give 0xAC44, which is 44,100.
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Each byte is made unsigned 32-bit before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The array reference accepts only four-letter literals (five with the terminator), and the
// terminator is not compared. The caller must make sure that four bytes can be read at p.
bool isId(const std::uint8_t* p, const char (&id)[5]) {
    return std::memcmp(p, id, 4) == 0;
}

struct Fmt {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

WavReadResult refused(const QString& problem) {
    return WavReadResult{std::nullopt, problem};
}

// Empty means the combination cannot be read, for example 12-bit PCM or 64-bit float;
// readWavLayout turns that into a refusal.
std::optional<WavSampleType> sampleType(std::uint16_t format, std::uint16_t bits) {
    if (format == kFormatPcm) {
        switch (bits) {
        case 8:
            return WavSampleType::Unsigned8;
        case 16:
            return WavSampleType::Signed16;
        case 24:
            return WavSampleType::Signed24;
        case 32:
            return WavSampleType::Signed32;
        default:
            return std::nullopt;
        }
    }
    if (format == kFormatFloat && bits == 32) {
        return WavSampleType::Float32;
    }
    return std::nullopt;
}

std::size_t bytesPerSample(WavSampleType type) {
    switch (type) {
    case WavSampleType::Unsigned8:
        return 1;
    case WavSampleType::Signed16:
        return 2;
    case WavSampleType::Signed24:
        return 3;
    case WavSampleType::Signed32:
    case WavSampleType::Float32:
        return 4;
    }
    return 2;
}

// Reads one sample at p, so a pointer to the start of a frame gives the first channel. The low
// byte is stored first, so the wide integer types skip their leading bytes: the 24-bit bytes 56 34
// 12 (hex) give 0x1234.
std::int16_t sampleAt(const std::uint8_t* p, WavSampleType type) {
    switch (type) {
    case WavSampleType::Unsigned8:
        return widenUnsigned8(p[0]);
    case WavSampleType::Signed16:
        return static_cast<std::int16_t>(u16(p));
    case WavSampleType::Signed24:
        return static_cast<std::int16_t>(u16(p + 1)); // the upper 16 of the 24 bits
    case WavSampleType::Signed32:
        return static_cast<std::int16_t>(u16(p + 2));
    case WavSampleType::Float32: {
        const float value = std::bit_cast<float>(u32(p));
        // Tested before the clamp, which would let a NaN through to the integer conversion, where
        // the result is undefined.
        if (std::isnan(value)) {
            return 0;
        }
        // Full scale is lopsided: 0.5 becomes 16,384 and -1.0 becomes -32,768, but 1.0 would be
        // 32,768 and is held to 32,767. The clamp must stay ahead of the cast, since an
        // out-of-range conversion is undefined.
        const double scaled = std::nearbyint(double(value) * 32768.0);
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }
    }
    return 0;
}

} // namespace

std::size_t WavLayout::bytesPerFrame() const {
    return std::size_t(channels) * bytesPerSample(type);
}

// The division drops a trailing part of a frame: 10 bytes of 4-byte frames count as 2. A default
// layout has no channels and counts as 0 frames.
std::size_t WavLayout::frameCount() const {
    const std::size_t frame = bytesPerFrame();
    return frame == 0 ? 0 : dataBytes / frame;
}

WavReadResult readWavLayout(std::span<const std::uint8_t> file) {
    const std::size_t size = file.size();
    // The size test comes first because the name at offset 8 needs 12 bytes. The length stored at
    // offset 4 is not consulted; the real size of the span is what counts.
    if (size < 12 || !isId(file.data(), "RIFF") || !isId(file.data() + 8, "WAVE")) {
        return refused(QStringLiteral("not a RIFF WAVE file"));
    }

    std::optional<Fmt> fmt;
    std::optional<std::uint16_t> subFormat;
    std::optional<std::size_t> dataOffset;
    std::size_t dataBytes = 0;

    // Every chunk: a four-letter name, its size, its bytes, and a pad byte after an odd size.
    std::uint64_t pos = 12;
    // A full 8-byte chunk head must remain, so the subtraction for the available bytes cannot
    // wrap. Positions are 64-bit, so adding a declared 32-bit size cannot wrap either.
    while (pos + 8 <= size) {
        const std::uint8_t* head = file.data() + pos;
        const std::uint64_t declared = u32(head + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = size - body;
        // The first format chunk counts; a later one is passed over like an unknown chunk. The
        // same holds for "data" below, and the two may come in either order.
        if (isId(head, "fmt ") && !fmt) {
            if (declared < kFmtBytes || available < kFmtBytes) {
                return refused(QStringLiteral("the format chunk is cut short"));
            }
            const std::uint8_t* f = file.data() + body;
            fmt = Fmt{u16(f), u16(f + 2), u32(f + 4), u16(f + 14)};
            // A shorter extensible chunk leaves the sub-format empty. It is then looked up as
            // format 0 below, which sampleType does not know, so the file is refused.
            if (fmt->format == kFormatExtensible && declared >= kExtensibleFmtBytes &&
                available >= kExtensibleFmtBytes) {
                subFormat = u16(f + kSubFormatOffset);
            }
        } else if (isId(head, "data") && !dataOffset) {
            dataOffset = std::size_t(body);
            dataBytes = std::size_t(std::min(declared, available));
        }
        if (declared > available) {
            break; // the chunk runs to the end of the file: no chunk follows it
        }
        // An odd size takes one more byte: a body of 5 moves on by 6. If that pad byte is absent
        // at the end of the file, the position lands past the end and the loop stops.
        pos = body + declared + (declared & 1);
    }

    if (!fmt) {
        return refused(QStringLiteral("no format chunk"));
    }
    if (!dataOffset) {
        return refused(QStringLiteral("no data chunk"));
    }
    if (fmt->rate == 0) {
        return refused(QStringLiteral("a sample rate of 0"));
    }
    if (fmt->channels == 0) {
        return refused(QStringLiteral("no channels"));
    }
    const std::uint16_t format = fmt->format == kFormatExtensible ? subFormat.value_or(0) : fmt->format;
    const std::optional<WavSampleType> type = sampleType(format, fmt->bits);
    if (!type) {
        // The message shows the code from the format field itself, so an extensible file is
        // reported as 65534 and not by its sub-format.
        return refused(QStringLiteral("format %1 with %2 bits is not PCM or float that can be read")
                           .arg(fmt->format)
                           .arg(fmt->bits));
    }

    WavLayout layout;
    layout.channels = fmt->channels;
    layout.sampleRate = fmt->rate;
    layout.bitsPerSample = fmt->bits;
    layout.type = *type;
    layout.dataOffset = *dataOffset;
    layout.dataBytes = dataBytes;
    return WavReadResult{layout, QString()};
}

std::size_t autoStartSkipFrames(double offsetSeconds, const WavLayout& layout) {
    const std::size_t frames = layout.frameCount();
    // 1.5 seconds at 11,025 Hz is 16,537.5 and gives 16,537 frames.
    const double wanted = std::floor(offsetSeconds * double(layout.sampleRate));
    if (!(wanted > 0)) {
        return 0; // negative, zero or not a number
    }
    // Compared as doubles before the cast, so a huge or infinite offset is never converted to an
    // integer.
    if (!(wanted < double(frames))) {
        return frames;
    }
    return std::size_t(wanted);
}

// Counted from the first sample byte; the layout's dataOffset is not added.
std::size_t autoStartSkipBytes(double offsetSeconds, const WavLayout& layout) {
    return autoStartSkipFrames(offsetSeconds, layout) * layout.bytesPerFrame();
}

// Steps by whole frames and reads one sample at the start of each, which leaves out the other
// channels. The layout must have at least one channel, because the frame size is the divisor.
void convertFrames(std::span<const std::uint8_t> frames, const WavLayout& layout, std::span<std::int16_t> out) {
    const std::size_t frameBytes = layout.bytesPerFrame();
    const std::size_t n = std::min(out.size(), frames.size() / frameBytes);
    const std::uint8_t* p = frames.data();
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = sampleAt(p, layout.type);
        p += frameBytes;
    }
}

std::vector<std::int16_t> monoSamples(std::span<const std::uint8_t> file, const WavLayout& layout,
                                      std::size_t firstFrame) {
    // A layout with a frame size of 0 also has 0 frames, so the first test below returns before
    // anything is divided by frameBytes.
    const std::size_t frames = layout.frameCount();
    const std::size_t frameBytes = layout.bytesPerFrame();
    // A layout that does not describe this file gives nothing rather than reading past it.
    if (firstFrame >= frames || layout.dataOffset > file.size() ||
        frames > (file.size() - layout.dataOffset) / frameBytes) {
        return {};
    }
    std::vector<std::int16_t> samples(frames - firstFrame);
    convertFrames(file.subspan(layout.dataOffset + firstFrame * frameBytes, samples.size() * frameBytes), layout,
                  samples);
    return samples;
}

} // namespace receive
