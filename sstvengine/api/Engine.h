// The signal engine behind the exported entry points: the streaming decoder
// on a thread of its own, the audio-file jobs that feed it, the bitmaps, and
// the synchronous render.
//
// One mutex guards everything the decoder touches: the decoder itself, the
// status it keeps and the receive bitmap. The decoding thread holds it for
// one chunk of at most kChunk samples at a time, so a control call waits at
// most about a millisecond and always sees (and leaves) a consistent state.
#pragma once

#include "modem/BitmapView.h"
#include "modem/DecoderStateMachine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sstv::api {

class Engine {
public:
    static constexpr size_t kChunk = 2048;

    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void startThreads();
    void quit();

    void fillStatus(uint8_t* block);
    bool fillModeInfo(int32_t index, uint8_t* block) const;
    void acknowledgeNewImage();

    int64_t decodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate);

    void startDecode(int64_t mode);
    void stopDecode();
    void changeMode(int64_t mode);
    void setDecodeState(int64_t state);
    void setAutoMode(bool on);
    void setAutoReceive(bool on);
    void setDecoding(bool on);
    void setSkew(double skew);
    void setOffset(double ms);
    void setThreshold(int64_t threshold);
    void setAutoSkew(bool on);
    void setAutoOffset(bool on);
    void setGreyscale(bool on);
    void setDontDecode(int64_t count, const int32_t* codes);

    void setReceiveBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);
    void setTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);

    int64_t transmit(int16_t* buffer, int64_t capacity, double pauseSeconds);
    void stopTransmit();

private:
    // A lock that lets waiting control calls in ahead of the decoding thread.
    std::unique_lock<std::mutex> controlLock();
    void run();
    bool holdingForProgram(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<int> waiting_{0};
    std::thread worker_;
    bool quitting_ = false;

    DecoderStateMachine decoder_;
    BitmapView receive_;
    BitmapView transmit_;

    // The audio-file block being decoded.
    std::vector<int16_t> job_;
    size_t jobPos_ = 0;
    int jobRate_ = 0;
    int64_t jobStartKind_ = 0;
    bool jobFresh_ = false;
    bool jobActive_ = false;
    bool holding_ = false;
    std::chrono::steady_clock::time_point holdSince_;
    uint32_t decodeBlockLength_ = 0;
    uint32_t decodeBlockInPtr_ = 0;

    uint32_t soundOutputIndex_ = 0;
    uint32_t soundOutputIsDone_ = 1;
};

} // namespace sstv::api
