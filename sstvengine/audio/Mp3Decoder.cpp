#include "audio/Mp3Decoder.h"

#include <algorithm>
#include <cstring>
#include <mpg123.h>
#include <mutex>

namespace sstv::audio {

namespace {

// Reads that fail one after another with no audio between them: past this
// many the rest of the file is given up.
constexpr int kMostFailedReads = 16;

std::optional<DecodedSound> fail(std::string* error, std::string why) {
    if (error != nullptr) {
        *error = std::move(why);
    }
    return std::nullopt;
}

} // namespace

struct Mp3Stream::Handle {
    mpg123_handle* h = nullptr;
    ~Handle() {
        if (h != nullptr) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};

Mp3Stream::Mp3Stream(const std::string& path) : handle_(std::make_unique<Handle>()) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); }); // required by older libmpg123, harmless since

    int status = MPG123_OK;
    handle_->h = mpg123_new(nullptr, &status);
    mpg123_handle* h = handle_->h;
    if (h == nullptr) {
        error_ = "no MP3 decoder";
        return;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Damage in the middle of a recording (junk, a run of zeros, a cut and
    // splice) is skipped however long it is: the decoder searches on for the
    // next good frame instead of giving up after a kilobyte, so the audio on
    // both sides of it is kept.
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0.0);
    // Every rate the library knows, mono or stereo, always as 16-bit signed.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        error_ = "cannot open " + path;
        return;
    }
    block_.resize(mpg123_outblock(h));
}

Mp3Stream::~Mp3Stream() = default;

bool Mp3Stream::next(std::vector<std::int16_t>& out) {
    out.clear();
    mpg123_handle* h = handle_->h;
    while (ok() && !done_ && out.empty()) {
        std::size_t bytes = 0;
        const int status = mpg123_read(h, block_.data(), block_.size(), &bytes);
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0) {
                error_ = "unsupported MP3 format";
                return false;
            }
            if (rate_ == 0) {
                rate_ = static_cast<std::uint32_t>(rate);
                channels_ = static_cast<std::uint32_t>(channels);
                // From here on only this format is allowed out: a later part
                // of the file at another rate or channel count (two
                // recordings joined) is resampled and mixed or doubled by the
                // decoder into it, so the sound stays one stream.
                mpg123_format_none(h);
                mpg123_format(h, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
                const off_t promised = mpg123_length(h);
                promised_ = promised > 0 ? static_cast<std::uint64_t>(promised) : 0;
            } else if (rate_ != static_cast<std::uint32_t>(rate) ||
                       channels_ != static_cast<std::uint32_t>(channels)) {
                error_ = "MP3 changes to a format that cannot be converted";
                return false;
            }
        }
        if (bytes > 0) {
            if (rate_ == 0) {
                error_ = "MP3 data before any format";
                return false;
            }
            // Whole frames only: an odd trailing sample of a stereo stream
            // would leave half a frame.
            const std::size_t count = bytes / 2 / channels_ * channels_;
            out.resize(count);
            // The decoder gives native-endian samples.
            std::memcpy(out.data(), block_.data(), count * 2);
            frames_ += count / channels_;
            failedReads_ = 0;
        }
        if (status == MPG123_DONE) {
            done_ = true;
        } else if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            // The decoder goes on past a frame it could not decode; only
            // damage it cannot get past ends the sound, which then keeps
            // what came before.
            if (++failedReads_ >= kMostFailedReads) {
                if (frames_ == 0) {
                    error_ = std::string("MP3 decoding failed: ") + mpg123_plain_strerror(status);
                    return false;
                }
                done_ = true;
            }
        }
    }
    return !out.empty();
}

std::optional<DecodedSound> decodeMp3File(const std::string& path, std::string* error) {
    Mp3Stream stream(path);
    DecodedSound sound;
    std::vector<std::int16_t> block;
    while (stream.next(block)) {
        if (sound.samples.empty()) {
            sound.rate = stream.rate();
            sound.channels = stream.channels();
            // Room for the length the file's first frames promise, up to the
            // limit: growing by doubling would copy the samples and for a
            // moment hold them twice. Pages reserved and never written take
            // no memory, so a guess too high costs nothing.
            const std::uint64_t wanted = stream.promisedFrames() * sound.channels;
            sound.samples.reserve(
                static_cast<std::size_t>(std::min(wanted + wanted / 8, kMaxDecodedSamples)));
        }
        if (sound.samples.size() + block.size() > kMaxDecodedSamples) {
            return fail(error, "MP3 too long");
        }
        sound.samples.insert(sound.samples.end(), block.begin(), block.end());
    }
    if (!stream.ok()) {
        return fail(error, stream.error());
    }
    if (sound.frames() == 0) {
        return fail(error, "no MP3 audio in " + path);
    }
    return sound;
}

} // namespace sstv::audio
