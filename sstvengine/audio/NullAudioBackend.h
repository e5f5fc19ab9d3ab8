// The backend used when no sound system is present: it lists no devices and
// has one silent sink and one silent source that any row opens. Its clock
// either runs in real time on a thread of its own (so queued transmit sound
// still plays out and finishes) or is driven by hand (tests).
#pragma once

#include "audio/AudioBackend.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace sstv::audio {

class NullAudioBackend final : public AudioBackend {
public:
    enum class Clock { Manual, RealTime };

    explicit NullAudioBackend(Clock clock, double outputRate = 44100.0, double inputRate = 44100.0);
    ~NullAudioBackend() override;
    NullAudioBackend(const NullAudioBackend&) = delete;
    NullAudioBackend& operator=(const NullAudioBackend&) = delete;

    const std::vector<AudioDeviceInfo>& devices() const override { return devices_; }
    double startInput(std::int64_t inputRow, InputSink& sink) override;
    void stopInput() override;
    bool startOutput(std::int64_t outputRow, OutputSource& source) override;
    void stopOutput() override;

    // Manual clock: pulls `frames` from the running output (into capture when
    // given, which must hold that many) and returns the count pulled, 0 when
    // no output runs.
    std::size_t advanceOutput(std::size_t frames, float* capture = nullptr);
    bool outputRunning() const;

private:
    void runClock();

    const Clock clock_;
    const double outputRate_;
    const double inputRate_;
    std::vector<AudioDeviceInfo> devices_;
    mutable std::mutex mutex_; // guards the pointer, never held by a source call
    OutputSource* output_ = nullptr;
    std::atomic<bool> clockRunning_{false};
    std::thread clockThread_;
};

} // namespace sstv::audio
