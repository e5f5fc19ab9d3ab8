#include "audio/NullAudioBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace sstv::audio {

namespace {
constexpr std::size_t kManualBlock = 1024;
} // namespace

NullAudioBackend::NullAudioBackend(Clock clock, double outputRate, double inputRate)
    : clock_(clock), outputRate_(outputRate), inputRate_(inputRate) {}

NullAudioBackend::~NullAudioBackend() {
    stopOutput();
    stopInput();
}

double NullAudioBackend::startInput(std::int64_t inputRow, InputSink& sink) {
    stopInput();
    if (inputRow < 0) {
        return 0.0;
    }
    sink.prepare(inputRate_, 0.0);
    return inputRate_;
}

// The silent source hands its sink nothing, so there is nothing to stop.
void NullAudioBackend::stopInput() {}

bool NullAudioBackend::startOutput(std::int64_t outputRow, OutputSource& source) {
    stopOutput();
    if (outputRow < 0) {
        return false;
    }
    source.prepare(outputRate_);
    {
        std::lock_guard lock(mutex_);
        output_ = &source;
    }
    if (clock_ == Clock::RealTime) {
        clockRunning_.store(true);
        clockThread_ = std::thread([this] { runClock(); });
    }
    return true;
}

void NullAudioBackend::stopOutput() {
    clockRunning_.store(false);
    if (clockThread_.joinable()) {
        clockThread_.join();
    }
    std::lock_guard lock(mutex_);
    output_ = nullptr;
}

std::size_t NullAudioBackend::advanceOutput(std::size_t frames, float* capture) {
    OutputSource* output = nullptr;
    {
        std::lock_guard lock(mutex_);
        output = output_;
    }
    if (output == nullptr) {
        return 0;
    }
    std::vector<float> scratch;
    if (capture == nullptr) {
        scratch.resize(frames);
        capture = scratch.data();
    }
    // In device-sized blocks, each after the source has rendered ahead as far
    // as it would on an idle machine, so what plays does not depend on how
    // quickly a thread of the source got a processor.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(frames - done, kManualBlock);
        output->waitUntilRenderedAhead();
        output->render(capture + done, block);
        done += block;
    }
    return frames;
}

bool NullAudioBackend::outputRunning() const {
    std::lock_guard lock(mutex_);
    return output_ != nullptr;
}

void NullAudioBackend::runClock() {
    // Renders in 10 ms blocks against the steady clock, catching up after a
    // late wake-up, so that the pace over minutes matches the nominal rate.
    using namespace std::chrono;
    const std::size_t block = static_cast<std::size_t>(std::lround(outputRate_ / 100.0));
    std::vector<float> scratch(block);
    OutputSource* output = nullptr;
    {
        std::lock_guard lock(mutex_);
        output = output_;
    }
    const auto start = steady_clock::now();
    std::uint64_t blocks = 0;
    while (clockRunning_.load()) {
        const auto due = start + milliseconds(10 * (blocks + 1));
        std::this_thread::sleep_until(due);
        output->render(scratch.data(), block);
        ++blocks;
    }
}

} // namespace sstv::audio
