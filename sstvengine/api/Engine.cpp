#include "api/Engine.h"

#include "api/RecordWriter.h"
#include "modem/ModeTable.h"
#include "modem/Modulator.h"
#include "sstvengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sstv::api {
namespace {

// A finished picture waits this long for the program to take it (it polls
// every 250 ms) before an audio file's decoding goes on without it.
constexpr auto kHoldForProgram = std::chrono::seconds(1);

BitmapView makeView(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    BitmapView v{static_cast<uint8_t*>(const_cast<void*>(row0)), bytesPerRow, bytesPerPixel,
                 SSTV_BITMAP_HEIGHT};
    return v.valid() ? v : BitmapView{};
}

} // namespace

Engine::~Engine() {
    quit();
}

std::unique_lock<std::mutex> Engine::controlLock() {
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
    return lock;
}

void Engine::startThreads() {
    auto lock = controlLock();
    if (worker_.joinable())
        return;
    quitting_ = false;
    worker_ = std::thread([this] { run(); });
}

void Engine::quit() {
    {
        auto lock = controlLock();
        if (!worker_.joinable())
            return;
        quitting_ = true;
    }
    wake_.notify_all();
    worker_.join();
    auto lock = controlLock();
    worker_ = std::thread();
    job_ = {};
    jobActive_ = false;
    decodeBlockLength_ = 0;
    decoder_.stop();
    receive_ = {};
    transmit_ = {};
}

bool Engine::holdingForProgram(std::unique_lock<std::mutex>& lock) {
    const uint32_t state = decoder_.status().state;
    if (state != kFinished && state != kNoiseAbort) {
        holding_ = false;
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!holding_) {
        holding_ = true;
        holdSince_ = now;
    }
    if (now - holdSince_ >= kHoldForProgram)
        return false;
    wake_.wait_until(lock, holdSince_ + kHoldForProgram);
    return true;
}

void Engine::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quitting_) {
        if (!jobActive_) {
            wake_.wait(lock);
            continue;
        }
        if (jobFresh_) {
            jobFresh_ = false;
            holding_ = false;
            decoder_.newStream(jobRate_, receive_);
            if (jobStartKind_ == 1)
                decoder_.startManual(static_cast<int>(decoder_.status().modeIndex));
        }
        // A picture that just finished is the program's to take first.
        if (holdingForProgram(lock))
            continue;
        const size_t n = std::min(kChunk, job_.size() - jobPos_);
        decoder_.process(job_.data() + jobPos_, n, receive_);
        jobPos_ += n;
        decodeBlockInPtr_ = static_cast<uint32_t>(std::min<size_t>(jobPos_, UINT32_MAX));
        if (jobPos_ >= job_.size()) {
            decoder_.endOfInput(receive_);
            job_ = {};
            jobActive_ = false;
            decodeBlockLength_ = 0;
        }
        if (waiting_.load(std::memory_order_acquire) > 0) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
    }
}

void Engine::fillStatus(uint8_t* b) {
    auto lock = controlLock();
    const DecodeStatus& s = decoder_.status();
    std::memset(b, 0, SSTV_STATUS_BLOCK_BYTES);
    putU32(b, 0, s.numLinesReceived);
    putU32(b, 4, s.visCode);
    putU32(b, 8, s.modeIndex);
    putU32(b, 12, s.state);
    putU32(b, 16, s.requiredThreshold);
    putU32(b, 20, s.minDetectedStdDev);
    putU32(b, 24, s.minDisplayStd);
    putF64(b, 32, s.skew);
    putF64(b, 40, s.offsetMs);
    putF64(b, 48, s.usedFreqOffset);
    putU32(b, 56, s.autoSkewOn);
    putU32(b, 60, s.numVisModes);
    putU32(b, 64, s.startNewImage);
    putF64(b, 72, s.autoSkewValue);
    putU32(b, 80, s.didIgnoreVisMode);
    putU32(b, 84, decodeBlockLength_);
    putU32(b, 88, decodeBlockInPtr_);
    putU32(b, 92, soundOutputIndex_);
    putU32(b, 96, soundOutputIsDone_);
    putU32(b, 100, s.autoOffsetOn);
    putF64(b, 104, s.autoOffsetValue);
    putF64(b, 112, s.figureOfMerit);
}

bool Engine::fillModeInfo(int32_t index, uint8_t* b) const {
    const auto modes = modeTable();
    if (index < 0 || static_cast<size_t>(index) >= modes.size())
        return false;
    const ModeSpec& m = modes[static_cast<size_t>(index)];
    std::memset(b, 0, SSTV_MODE_BLOCK_BYTES);
    putU32(b, 0, static_cast<uint32_t>(m.visCode));
    putU32(b, 4, static_cast<uint32_t>(m.height));
    putF64(b, 8, m.reportedLineMs);
    putU32(b, 16, static_cast<uint32_t>(m.width));
    std::memcpy(b + 20, m.name.data(), std::min<size_t>(m.name.size(), SSTV_MODE_BLOCK_BYTES - 21));
    return true;
}

void Engine::acknowledgeNewImage() {
    auto lock = controlLock();
    decoder_.acknowledgeNewImage();
}

int64_t Engine::decodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate) {
    if (rate < FmDemodulator::kMinRate || rate > FmDemodulator::kMaxRate || count < 0)
        return -1;
    if (count > 0 && samples == nullptr)
        return -1;
    // At most what the status record can count.
    if (count > static_cast<int64_t>(UINT32_MAX))
        return -1;
    std::vector<int16_t> copy(samples, samples + count);
    {
        auto lock = controlLock();
        if (!worker_.joinable())
            return -1;
        // A new block replaces one still being decoded: the earlier stream
        // ends there (a picture in progress keeps the lines it has).
        job_ = std::move(copy);
        jobPos_ = 0;
        jobRate_ = static_cast<int>(rate);
        jobStartKind_ = startKind;
        jobFresh_ = true;
        jobActive_ = true;
        decodeBlockLength_ = static_cast<uint32_t>(count);
        decodeBlockInPtr_ = 0;
        if (count == 0) {
            // Nothing to decode: the stream still starts and ends.
            decoder_.newStream(jobRate_, receive_);
            if (startKind == 1)
                decoder_.startManual(static_cast<int>(decoder_.status().modeIndex));
            decoder_.endOfInput(receive_);
            jobActive_ = false;
            decodeBlockLength_ = 0;
        }
    }
    wake_.notify_all();
    return count;
}

void Engine::startDecode(int64_t mode) {
    auto lock = controlLock();
    if (mode >= 0 && mode < static_cast<int64_t>(modeTable().size()))
        decoder_.startManual(static_cast<int>(mode));
}

void Engine::stopDecode() {
    auto lock = controlLock();
    decoder_.stop();
}

void Engine::changeMode(int64_t mode) {
    auto lock = controlLock();
    if (mode >= 0 && mode < static_cast<int64_t>(modeTable().size()))
        decoder_.changeMode(static_cast<int>(mode));
}

void Engine::setDecodeState(int64_t state) {
    {
        auto lock = controlLock();
        if (state == kIdle)
            decoder_.setState(kIdle);
    }
    wake_.notify_all();
}

void Engine::setAutoMode(bool on) {
    auto lock = controlLock();
    decoder_.setAutoMode(on);
}

void Engine::setAutoReceive(bool on) {
    auto lock = controlLock();
    decoder_.setAutoReceive(on);
}

void Engine::setDecoding(bool on) {
    auto lock = controlLock();
    decoder_.setDecoding(on);
}

void Engine::setSkew(double skew) {
    auto lock = controlLock();
    decoder_.setSkew(skew);
}

void Engine::setOffset(double ms) {
    auto lock = controlLock();
    decoder_.setOffsetMs(ms);
}

void Engine::setThreshold(int64_t threshold) {
    auto lock = controlLock();
    decoder_.setThreshold(static_cast<int>(std::clamp<int64_t>(threshold, 0, 3000)));
}

void Engine::setAutoSkew(bool on) {
    auto lock = controlLock();
    decoder_.setAutoSkew(on);
}

void Engine::setAutoOffset(bool on) {
    auto lock = controlLock();
    decoder_.setAutoOffset(on);
}

void Engine::setGreyscale(bool on) {
    auto lock = controlLock();
    decoder_.setGreyscale(on);
}

void Engine::setDontDecode(int64_t count, const int32_t* codes) {
    std::vector<int> list;
    if (codes != nullptr && count > 0) {
        // The program's block holds at most 1,024 codes.
        const int64_t n = std::min<int64_t>(count, 1024);
        list.assign(codes, codes + n);
    }
    auto lock = controlLock();
    decoder_.setDontDecode(std::move(list));
}

void Engine::setReceiveBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    auto lock = controlLock();
    receive_ = makeView(row0, bytesPerRow, bytesPerPixel);
}

void Engine::setTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    auto lock = controlLock();
    transmit_ = makeView(row0, bytesPerRow, bytesPerPixel);
}

int64_t Engine::transmit(int16_t* buffer, int64_t capacity, double pauseSeconds) {
    BitmapView picture;
    int modeIndex;
    {
        auto lock = controlLock();
        picture = transmit_;
        modeIndex = static_cast<int>(decoder_.status().modeIndex);
        if (buffer == nullptr) {
            // Live output needs a sound output; without one there is
            // nothing to play and the output is done at once.
            soundOutputIndex_ = 0;
            soundOutputIsDone_ = 1;
            return 0;
        }
    }
    if (capacity <= 0)
        return 0;
    // The caller is blocked in this call, so its transmit bitmap is stable.
    return Modulator::render(modeTable()[static_cast<size_t>(modeIndex)], picture, pauseSeconds, buffer,
                             capacity);
}

void Engine::stopTransmit() {
    auto lock = controlLock();
    soundOutputIsDone_ = 1;
}

} // namespace sstv::api
