#include "audio/Mp3Decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mpg123.h>
#include <mutex>

namespace sstv::audio {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

std::optional<DecodedSound> fail(std::string* error, std::string why) {
    if (error != nullptr) {
        *error = std::move(why);
    }
    return std::nullopt;
}

} // namespace

std::optional<DecodedSound> decodeMp3File(const std::string& path, std::string* error) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); }); // required by older libmpg123, harmless since

    int status = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &status));
    if (!handle) {
        return fail(error, "no MP3 decoder");
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Damage in the middle of a recording (junk, a run of zeros, a cut and
    // splice) is skipped however long it is: the decoder searches on for the
    // next good frame instead of giving up after a kilobyte, so the audio on
    // both sides of it is kept.
    mpg123_param(handle.get(), MPG123_RESYNC_LIMIT, -1, 0.0);
    // Every rate the library knows, mono or stereo, always as 16-bit signed.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        return fail(error, "cannot open " + path);
    }

    DecodedSound sound;
    std::vector<unsigned char> block(mpg123_outblock(handle.get()));
    // Reads that fail one after another with no audio between them: past
    // this many the rest of the file is given up.
    constexpr int kMostFailedReads = 16;
    int failedReads = 0;
    for (;;) {
        std::size_t bytes = 0;
        status = mpg123_read(handle.get(), block.data(), block.size(), &bytes);
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0) {
                return fail(error, "unsupported MP3 format");
            }
            if (sound.rate == 0) {
                sound.rate = static_cast<std::uint32_t>(rate);
                sound.channels = static_cast<std::uint32_t>(channels);
                // From here on only this format is allowed out: a later part
                // of the file at another rate or channel count (two
                // recordings joined) is resampled and mixed or doubled by the
                // decoder into it, so the sound stays one stream.
                mpg123_format_none(handle.get());
                mpg123_format(handle.get(), rate, channels == 1 ? MPG123_MONO : MPG123_STEREO,
                              MPG123_ENC_SIGNED_16);
                // Room for the length the file's first frames promise, up to
                // the limit: growing by doubling would copy the samples and
                // for a moment hold them twice. Pages reserved and never
                // written take no memory, so a guess too high costs nothing.
                const off_t promised = mpg123_length(handle.get());
                if (promised > 0) {
                    const std::uint64_t wanted = static_cast<std::uint64_t>(promised) * sound.channels;
                    sound.samples.reserve(static_cast<std::size_t>(std::min(wanted + wanted / 8, kMaxDecodedSamples)));
                }
            } else if (sound.rate != static_cast<std::uint32_t>(rate) ||
                       sound.channels != static_cast<std::uint32_t>(channels)) {
                return fail(error, "MP3 changes to a format that cannot be converted");
            }
        }
        if (bytes > 0) {
            if (sound.rate == 0) {
                return fail(error, "MP3 data before any format");
            }
            const std::size_t count = bytes / 2;
            if (sound.samples.size() + count > kMaxDecodedSamples) {
                return fail(error, "MP3 too long");
            }
            const std::size_t start = sound.samples.size();
            sound.samples.resize(start + count);
            for (std::size_t i = 0; i < count; ++i) {
                // The decoder gives native-endian samples.
                std::int16_t value;
                std::memcpy(&value, block.data() + 2 * i, 2);
                sound.samples[start + i] = value;
            }
            failedReads = 0;
        }
        if (status == MPG123_DONE) {
            break;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            // The decoder goes on past a frame it could not decode; only
            // damage it cannot get past ends the sound, which then keeps
            // what came before.
            if (++failedReads < kMostFailedReads) {
                continue;
            }
            if (sound.frames() == 0) {
                return fail(error, std::string("MP3 decoding failed: ") + mpg123_plain_strerror(status));
            }
            break;
        }
    }
    if (sound.frames() == 0) {
        return fail(error, "no MP3 audio in " + path);
    }
    // An odd trailing sample of a stereo stream would leave half a frame.
    sound.samples.resize(sound.frames() * sound.channels);
    return sound;
}

} // namespace sstv::audio
