/*
 * Turns text into keyed Morse audio in two stages. Construction decodes the UTF-8 text, looks each
 * character up in the Morse table and lays the message out as a list of keyed and silent segments
 * measured in samples. Reading then walks that list and synthesises the tone on demand, so no
 * rendered audio is stored and the text is not needed once construction ends. The same decoder
 * also cuts a text to a number of characters, so both steps agree on what counts as one character.
 */
#include "audio/CwSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sstv::audio {

namespace {

struct MorseEntry {
    char32_t character;
    std::string_view code;
};

constexpr MorseEntry kMorseTable[] = {
    {U'A', ".-"},     {U'B', "-..."},   {U'C', "-.-."},    {U'D', "-.."},    {U'E', "."},
    {U'F', "..-."},   {U'G', "--."},    {U'H', "...."},    {U'I', ".."},     {U'J', ".---"},
    {U'K', "-.-"},    {U'L', ".-.."},   {U'M', "--"},      {U'N', "-."},     {U'O', "---"},
    {U'P', ".--."},   {U'Q', "--.-"},   {U'R', ".-."},     {U'S', "..."},    {U'T', "-"},
    {U'U', "..-"},    {U'V', "...-"},   {U'W', ".--"},     {U'X', "-..-"},   {U'Y', "-.--"},
    {U'Z', "--.."},   {U'0', "-----"},  {U'1', ".----"},   {U'2', "..---"},  {U'3', "...--"},
    {U'4', "....-"},  {U'5', "....."},  {U'6', "-...."},   {U'7', "--..."},  {U'8', "---.."},
    {U'9', "----."},  {U'.', ".-.-.-"}, {U',', "--..--"},  {U'?', "..--.."}, {U'\'', ".----."},
    {U'!', "-.-.--"}, {U'/', "-..-."},  {U'(', "-.--."},   {U')', "-.--.-"}, {U'&', ".-..."},
    {U':', "---..."}, {U';', "-.-.-."}, {U'=', "-...-"},   {U'+', ".-.-."},  {U'-', "-....-"},
    {U'_', "..--.-"}, {U'"', ".-..-."}, {U'$', "...-..-"}, {U'@', ".--.-."},
};

// Lies above the last Unicode code point, so no decoded character can equal it; it has no table
// entry, so malformed bytes are skipped when keying.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes one character at text[pos] (pos < size, not NUL) and returns the
// byte count it spans; a malformed or truncated sequence spans its first
// byte. Reads stop at size and at a NUL.
std::size_t decodeUtf8(const unsigned char* text, std::size_t pos, std::size_t size, char32_t& character) {
    const unsigned char lead = text[pos];
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        character = kMalformed;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= size || (text[pos + i] & 0xC0) != 0x80) { // a NUL fails the test too
            character = kMalformed;
            return 1;
        }
        value = (value << 6) | (text[pos + i] & 0x3F);
    }
    // Indexed by sequence length, this rejects overlong forms: the bytes C0 AF decode to 0x2F,
    // below the two-byte minimum of 0x80, so they do not pass as a slash.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        character = kMalformed;
        return 1;
    }
    character = value;
    return length;
}

} // namespace

// Only ASCII lower case is folded. An empty result means the character has no code; otherwise the
// view refers to a string literal and stays valid.
std::string_view morseCode(char32_t character) {
    if (character >= U'a' && character <= U'z') {
        character -= U'a' - U'A';
    }
    for (const MorseEntry& entry : kMorseTable) {
        if (entry.character == character) {
            return entry.code;
        }
    }
    return {};
}

// The result points into the caller's text, which must outlive it. A malformed byte counts as one
// character, and a NUL ends the text early even if fewer characters were found.
std::string_view utf8Prefix(const char* text, std::int64_t characters) {
    if (text == nullptr || characters <= 0) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t pos = 0;
    for (std::int64_t count = 0; count < characters && bytes[pos] != 0; ++count) {
        char32_t character = 0;
        pos += decodeUtf8(bytes, pos, SIZE_MAX, character);
    }
    return std::string_view(text, pos);
}

// An unusable tone falls back to the default at either end of its range, while a speed that is too
// high is capped rather than replaced.
CwSource::CwSource(std::string_view text, CwSettings settings) {
    double toneHz = settings.toneHz;
    if (!std::isfinite(toneHz) || toneHz < kMinToneHz || toneHz > kMaxToneHz) {
        toneHz = kDefaultToneHz;
    }
    double wpm = settings.wordsPerMinute;
    if (!std::isfinite(wpm) || wpm < kMinWpm) {
        wpm = kDefaultWpm;
    }
    wpm = std::min(wpm, kMaxWpm);

    // Every duration is a multiple of this rounded dot: at 20 words per minute, 1.2 / 20 * 44100
    // gives 2646 samples.
    dot_ = static_cast<std::uint32_t>(std::lround(1.2 / wpm * kTransmitRate));
    // Capping the ramp at a quarter of a dot keeps the rise and fall from overlapping in the
    // shortest element; the cap takes over above about 60 words per minute.
    ramp_ = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::lround(0.005 * kTransmitRate)), dot_ / 4);
    phaseStep_ = 2.0 * std::numbers::pi * toneHz / kTransmitRate;

    auto addGap = [this](std::uint32_t units) {
        if (segments_.empty()) {
            return; // nothing is sent before the first element
        }
        // Adjacent gaps merge into one segment, so two spaces in a row give 14 units of silence.
        if (!segments_.back().keyed) {
            segments_.back().samples += units * dot_;
        } else {
            segments_.push_back({units * dot_, false});
        }
    };

    // Gaps are written as they fall due; the one after the last element is
    // dropped at the end.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t pos = 0;
    bool afterCharacter = false;
    while (pos < text.size()) {
        char32_t character = 0;
        pos += decodeUtf8(bytes, pos, text.size(), character);
        if (character == U' ' || character == U'\t' || character == U'\n' || character == U'\r') {
            addGap(7); // in place of the 3-unit gap that would follow a character
            afterCharacter = false;
            continue;
        }
        const std::string_view code = morseCode(character);
        // An unknown character leaves afterCharacter as it was, so its neighbours are still
        // separated by a normal character gap.
        if (code.empty()) {
            continue;
        }
        if (afterCharacter) {
            addGap(3);
        }
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (i > 0) {
                addGap(1);
            }
            segments_.push_back({(code[i] == '-' ? 3u : 1u) * dot_, true});
        }
        afterCharacter = true;
    }
    while (!segments_.empty() && !segments_.back().keyed) {
        segments_.pop_back();
    }
    for (const Segment& segment : segments_) {
        total_ += segment.samples;
    }
}

// Position and phase persist between calls, so a block may end in the middle of an element. Fewer
// than n samples come back only when the message runs out, and 0 from then on.
std::size_t CwSource::read(std::int16_t* out, std::size_t n) {
    std::size_t written = 0;
    while (written < n && segment_ < segments_.size()) {
        const Segment& segment = segments_[segment_];
        const std::size_t take = std::min<std::size_t>(n - written, segment.samples - offset_);
        for (std::size_t i = 0; i < take; ++i) {
            double value = 0.0;
            if (segment.keyed) {
                const std::uint32_t k = offset_ + static_cast<std::uint32_t>(i);
                // Distance to the nearer end of the element, so one formula shapes both the rise
                // and the fall. With a ramp of 0 the test below never passes, which also avoids
                // dividing by zero.
                const std::uint32_t fromEdge = std::min(k, segment.samples - 1 - k);
                double envelope = 1.0;
                if (fromEdge < ramp_) {
                    envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * (fromEdge + 0.5) / ramp_);
                }
                value = kToneAmplitude * envelope * std::sin(phase_);
            }
            out[written + i] = static_cast<std::int16_t>(std::lround(value));
            // The oscillator runs through the gaps too, so every element
            // starts at the phase a continuous carrier would have.
            phase_ += phaseStep_;
            // Keeps the phase small so that precision does not fade over a long message.
            if (phase_ >= 2.0 * std::numbers::pi) {
                phase_ -= 2.0 * std::numbers::pi;
            }
        }
        written += take;
        offset_ += static_cast<std::uint32_t>(take);
        if (offset_ == segment.samples) {
            ++segment_;
            offset_ = 0;
        }
    }
    return written;
}

} // namespace sstv::audio
