// Morse code as transmit sound.
//
// Timing is the PARIS standard: at W words per minute a dot lasts 1.2 / W
// seconds; a dash is 3 dots, the gap inside a character 1 dot, between
// characters 3 dots and between words (a space) 7 dots. Every element is
// keyed with 5 ms raised-cosine edges (less when a dot is shorter than
// 20 ms) so the keying does not click. The sound ends with the last element;
// gaps after it are not sent.
//
// The text is UTF-8. Letters (either case), digits and . , ? ' ! / ( ) & : ;
// = + - _ " $ @ are sent; a space, tab or line break is a word gap; every
// other character, and every malformed byte, is skipped without a gap.
#pragma once

#include "audio/SampleSource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sstv::audio {

struct CwSettings {
    double toneHz = 800.0;
    double wordsPerMinute = 20.0;
};

class CwSource final : public SampleSource {
public:
    static constexpr double kMinToneHz = 100.0;
    static constexpr double kMaxToneHz = 4000.0;
    static constexpr double kDefaultToneHz = 800.0;
    static constexpr double kMinWpm = 1.0;
    static constexpr double kMaxWpm = 100.0;
    static constexpr double kDefaultWpm = 20.0;

    // Tone outside kMinToneHz..kMaxToneHz becomes kDefaultToneHz; a speed
    // below 1 becomes kDefaultWpm, above kMaxWpm kMaxWpm. text holds exactly
    // the characters to send.
    CwSource(std::string_view text, CwSettings settings);

    std::size_t read(std::int16_t* out, std::size_t n) override;

    std::uint64_t totalSamples() const { return total_; }
    std::uint32_t dotSamples() const { return dot_; }

    struct Segment {
        std::uint32_t samples;
        bool keyed;
    };
    const std::vector<Segment>& segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
    std::uint32_t dot_ = 0;
    std::uint32_t ramp_ = 0;
    double phaseStep_ = 0.0;
    std::uint64_t total_ = 0;

    // Playing position.
    std::size_t segment_ = 0;
    std::uint32_t offset_ = 0;
    double phase_ = 0.0;
};

// The dots and dashes of one character (upper case), or empty when it has none.
std::string_view morseCode(char32_t character);

// The first `characters` characters of a NUL-terminated UTF-8 text, never
// reading past its NUL: the bytes they span. A malformed byte counts as one
// character. Negative counts give an empty view.
std::string_view utf8Prefix(const char* text, std::int64_t characters);

} // namespace sstv::audio
