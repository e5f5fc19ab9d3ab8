/*
 * Holds decoded sounds in a small table and lets a caller refer to them through a block of bytes.
 * Adding a sound writes its properties and ID into the block and evicts the oldest entries beyond
 * the limit. Taking one checks the block against the table and moves ownership out. The mutex
 * guards the table and the ID counter, while sound files are deleted after it is released.
 */
#include "audio/SoundStore.h"

#include <cstring>
#include <unistd.h>

namespace sstv::audio {

namespace {

// Lowest byte first whatever the machine's byte order: 44100 (0xAC44) is stored as 44 AC 00 00.
void putU32(unsigned char* block, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint32_t getU32(const unsigned char* block, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    }
    return value;
}

} // namespace

KeptSound::~KeptSound() {
    // An empty name means there is no file to remove, as after the file was released.
    if (!file.empty()) {
        ::unlink(file.c_str());
    }
}

void clearSoundDescriptor(void* descriptor) {
    if (descriptor != nullptr) {
        std::memset(descriptor, 0, kSoundDescriptorBytes);
    }
}

// sound must not be null, and descriptor must have room for the whole block.
std::uint32_t SoundStore::add(std::unique_ptr<KeptSound> sound, void* descriptor) {
    auto* block = static_cast<unsigned char*>(descriptor);
    std::memset(block, 0, kSoundDescriptorBytes);
    putU32(block, 0, kMagic);
    putU32(block, 4, kLayout);
    putU32(block, 8, sound->rate);
    putU32(block, 12, sound->channels);
    putU32(block, 16, static_cast<std::uint32_t>(sound->frames));
    std::uint32_t id = 0;
    // Declared outside the locked block, so the evicted sounds are destroyed, and their files
    // unlinked, on return, when other threads can already use the store.
    std::deque<Kept> dropped;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (nextId_ == 0) {
            nextId_ = 1; // 0 never names a sound
        }
        kept_.push_back({id, std::move(sound)});
        while (kept_.size() > kKeptSounds) {
            dropped.push_back(std::move(kept_.front()));
            kept_.pop_front();
        }
    }
    putU32(block, 20, id);
    return id;
}

// The caller must hold mutex_, and the index is good only until the table changes.
long SoundStore::indexOf(const void* descriptor) const {
    if (descriptor == nullptr) {
        return -1;
    }
    const auto* block = static_cast<const unsigned char*>(descriptor);
    if (getU32(block, 0) != kMagic || getU32(block, 4) != kLayout) {
        return -1;
    }
    const std::uint32_t id = getU32(block, 20);
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (kept_[i].id == id) {
            const KeptSound& sound = *kept_[i].sound;
            if (getU32(block, 8) != sound.rate || getU32(block, 12) != sound.channels ||
                getU32(block, 16) != static_cast<std::uint32_t>(sound.frames)) {
                return -1;
            }
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::unique_ptr<KeptSound> SoundStore::take(const void* descriptor) {
    std::lock_guard lock(mutex_);
    const long index = indexOf(descriptor);
    if (index < 0) {
        return nullptr;
    }
    std::unique_ptr<KeptSound> sound = std::move(kept_[static_cast<std::size_t>(index)].sound);
    // Once the entry is gone, the same descriptor finds nothing, so a sound can be taken only
    // once.
    kept_.erase(kept_.begin() + index);
    return sound;
}

void SoundStore::clear() {
    // Locals are destroyed in reverse order, so this must stay declared before the lock.
    std::deque<Kept> dropped; // their files are removed outside the lock
    std::lock_guard lock(mutex_);
    dropped.swap(kept_);
}

} // namespace sstv::audio
