// Decoded sounds the engine keeps for the caller, named by descriptors.
//
// The 10,000-byte descriptor the caller owns, little-endian u32 fields:
//    0  magic "SBD1" (0x31444253)
//    4  layout version, 1
//    8  sample rate in Hz
//   12  channels (1 or 2)
//   16  frames (samples per channel)
//   20  sound ID: a key into the engine's own table, never an address
// Every other byte is zero. A descriptor is honoured only while its ID is
// in the table and every field above still matches the sound, so a forged
// or stale descriptor is refused, never followed. A sound is kept only until
// it is taken to be written out, or a newer one replaces it: a decoded sound
// is hundreds of megabytes, so files decoded one after another never hold
// more than one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace sstv::audio {

inline constexpr std::size_t kSoundDescriptorBytes = 10000;

// A decoded sound as the engine keeps it: a 16-bit mono WAV file of its own
// (stereo already mixed down), so that hours of sound take disk rather than
// memory. The file goes with the object unless it was released to be moved
// elsewhere.
struct KeptSound {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0; // of the MP3 file
    std::uint64_t frames = 0;
    std::string file;

    KeptSound() = default;
    ~KeptSound();
    KeptSound(const KeptSound&) = delete;
    KeptSound& operator=(const KeptSound&) = delete;
};

class SoundStore {
public:
    static constexpr std::size_t kKeptSounds = 1;
    static constexpr std::uint32_t kMagic = 0x31444253;
    static constexpr std::uint32_t kLayout = 1;

    // Keeps sound and fills the descriptor (all kSoundDescriptorBytes of it).
    // Returns the sound's ID.
    std::uint32_t add(std::unique_ptr<KeptSound> sound, void* descriptor);
    // The sound a descriptor names, and the store lets go of it; null when it
    // names none.
    std::unique_ptr<KeptSound> take(const void* descriptor);
    void clear();

private:
    // The index in kept_ of the sound a descriptor names, or -1.
    long indexOf(const void* descriptor) const;

    struct Kept {
        std::uint32_t id;
        std::unique_ptr<KeptSound> sound;
    };
    mutable std::mutex mutex_;
    std::deque<Kept> kept_;
    std::uint32_t nextId_ = 1;
};

// A zeroed descriptor: the state the caller hands over, and what a failed
// load leaves.
void clearSoundDescriptor(void* descriptor);

} // namespace sstv::audio
