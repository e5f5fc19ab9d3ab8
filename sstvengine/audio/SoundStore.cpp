#include "audio/SoundStore.h"

#include <cstring>

namespace sstv::audio {

namespace {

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

void clearSoundDescriptor(void* descriptor) {
    if (descriptor != nullptr) {
        std::memset(descriptor, 0, kSoundDescriptorBytes);
    }
}

std::uint32_t SoundStore::add(DecodedSound sound, void* descriptor) {
    auto kept = std::make_shared<const DecodedSound>(std::move(sound));
    std::uint32_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (nextId_ == 0) {
            nextId_ = 1; // 0 never names a sound
        }
        kept_.push_back({id, kept});
        while (kept_.size() > kKeptSounds) {
            kept_.pop_front();
        }
    }
    auto* block = static_cast<unsigned char*>(descriptor);
    std::memset(block, 0, kSoundDescriptorBytes);
    putU32(block, 0, kMagic);
    putU32(block, 4, kLayout);
    putU32(block, 8, kept->rate);
    putU32(block, 12, kept->channels);
    putU32(block, 16, static_cast<std::uint32_t>(kept->frames()));
    putU32(block, 20, id);
    return id;
}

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
            const DecodedSound& sound = *kept_[i].sound;
            if (getU32(block, 8) != sound.rate || getU32(block, 12) != sound.channels ||
                getU32(block, 16) != static_cast<std::uint32_t>(sound.frames())) {
                return -1;
            }
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::shared_ptr<const DecodedSound> SoundStore::find(const void* descriptor) const {
    std::lock_guard lock(mutex_);
    const long index = indexOf(descriptor);
    return index < 0 ? nullptr : kept_[static_cast<std::size_t>(index)].sound;
}

std::shared_ptr<const DecodedSound> SoundStore::take(const void* descriptor) {
    std::lock_guard lock(mutex_);
    const long index = indexOf(descriptor);
    if (index < 0) {
        return nullptr;
    }
    std::shared_ptr<const DecodedSound> sound = std::move(kept_[static_cast<std::size_t>(index)].sound);
    kept_.erase(kept_.begin() + index);
    return sound;
}

void SoundStore::clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

} // namespace sstv::audio
