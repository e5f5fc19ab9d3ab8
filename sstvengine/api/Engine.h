// The signal engine behind the exported entry points: the streaming decoder
// on a thread of its own, fed by the audio-file jobs and by live sound (the
// sound input or the SDR program's UDP stream), the bitmaps, the transmit
// renders and the sound side (devices, transmit queue, CW, tone, spectrum,
// UDP, MP3 / WAV).
//
// One mutex guards everything the decoder touches: the decoder itself, the
// status it keeps, the receive bitmap and which live source feeds it. The
// decoding thread holds it for one chunk of at most kChunk samples at a
// time, so a control call waits at most about a millisecond and always sees
// (and leaves) a consistent state.
//
// One decoder, two kinds of input. While an audio file is being decoded it
// has the decoder to itself: live sound arriving meanwhile is discarded, so a
// file and the radio never mix into one picture. Starting a file ends a live
// picture in progress (it keeps the lines it has); after the file, live
// decoding resumes as a new stream. A file's sound comes whole (one block)
// or a block at a time, the engine holding a bounded share of it: a
// recording of hours is decoded in a few megabytes.
//
// The sound side (AudioEngine) is made at the first call that needs it and
// released by quit(): its device list is read once and stays the same until
// then, so a menu row keeps naming the same device for the whole run.
#pragma once

#include "audio/AudioEngine.h"
#include "dsp/LargeBufferAllocator.h"
#include "modem/BitmapView.h"
#include "modem/DecoderStateMachine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sstv::api {

class Engine {
public:
    static constexpr size_t kChunk = 2048;
    // An audio file's samples: a long recording's block is megabytes.
    using SampleBlock = std::vector<int16_t, dsp::LargeBufferAllocator<int16_t>>;

    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void startThreads();
    void quit();

    void fillStatus(uint8_t* block);
    bool fillModeInfo(int32_t index, uint8_t* block) const;
    void acknowledgeNewImage();

    // A block the caller fills and passes to decodeBlock, which then takes it without a copy.
    int16_t* decodeBlockBuffer(int64_t count);
    int64_t decodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate);
    // A file's sound a block at a time: the decode of `total` samples, then its blocks in order.
    int64_t decodeBlockBegin(int64_t total, int64_t startKind, int64_t rate);
    int64_t decodeNextBlock(int64_t count, const int16_t* samples, bool last);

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
    void setAdaptiveFiltering(bool on);
    void setNoiseRejection(double noiseToAbort, double percentToCheck, int64_t noiseThreshold);
    void setDontDecode(int64_t count, const int32_t* codes);

    void setReceiveBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);
    void setTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);

    int64_t transmit(int16_t* buffer, int64_t capacity, double pauseSeconds);
    void stopTransmit();
    void queueCw(int64_t toneHz, int64_t wpm, int64_t length, const char* text);
    void setToneFrequency(double hz);
    void setTransmitPpm(double ppm);

    // Sound devices, levels and streams (the program's thread).
    int64_t deviceCount();
    bool fillDeviceInfo(int64_t index, uint8_t* deviceBlock, uint8_t* nameBlock);
    void startSoundInput(int64_t inputRow);
    void stopSoundInput();
    void setStreamingStatus(int64_t receiverPlusOne, int64_t rate);
    void setInputGain(int64_t inputRow, double gain);
    int64_t inputVolume();
    int64_t spectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb, int64_t maxDb,
                     double* out);
    void startSoundOutput(int64_t outputRow, double volume);
    void stopSoundOutput();
    void setOutputVolume(double volume);
    void fillSoundReport(uint8_t* block);

    // The SDR program's link and the sound files.
    void createUdpAudioListener(int64_t port, int64_t loopback);
    void closeUdpAudioListener();
    void sendUdpCommand(const char* bytes, int64_t length, int64_t port);
    bool loadMp3(const char* path, void* descriptor);
    bool writeWave(const void* descriptor, const char* path);

private:
    // A lock that lets waiting control calls in ahead of the decoding thread.
    std::unique_lock<std::mutex> controlLock();
    void run();
    bool holdingForProgram(std::unique_lock<std::mutex>& lock);
    void decodeJobChunk();
    // Starts the job of an audio file's `total` samples (the caller holds the lock); a job under way
    // ends there. Its blocks come with `first`, or later.
    void beginJob(uint64_t total, int64_t startKind, int64_t rate, SampleBlock first);
    // The job's memory goes back to the system; no job is active.
    void releaseJob();
    // The handed-out block when `samples` is its address (it leaves handedOut_), else empty.
    SampleBlock takeHandedOutBlock(const int16_t* samples);
    bool decodeLiveInput();
    void discardLiveInput();
    // The sound side, made on first use (the program's thread only).
    audio::AudioEngine& audio();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<int> waiting_{0};
    std::thread worker_;
    bool quitting_ = false;

    DecoderStateMachine decoder_;
    BitmapView receive_;
    BitmapView transmit_;

    // The block handed out for the caller to fill; untouched by the decoding thread.
    SampleBlock handedOut_;
    // The audio file being decoded: its blocks that have come and are not yet decoded, in order,
    // the first from jobPos_ on.
    std::deque<SampleBlock> job_;
    size_t jobPos_ = 0;
    uint64_t jobHeld_ = 0;    // samples in job_ not yet decoded
    uint64_t jobToCome_ = 0;  // samples still to be handed over
    bool jobComplete_ = true; // no more blocks come
    int jobRate_ = 0;
    int64_t jobStartKind_ = 0;
    bool jobFresh_ = false;
    bool jobActive_ = false;
    bool holding_ = false;
    std::chrono::steady_clock::time_point holdSince_;
    uint32_t decodeBlockLength_ = 0;
    uint32_t decodeBlockInPtr_ = 0;

    // Live sound. Set and cleared under the mutex; the decoding thread reads
    // audio_ only while it holds it.
    std::unique_ptr<audio::AudioEngine> audio_;
    std::vector<int16_t> live_ = std::vector<int16_t>(kChunk);
    int liveRate_ = 0;         // the rate the decoder's live stream runs at; 0: none yet
    bool liveRestart_ = false; // the source changed: the next live sound starts a new stream
    double refusedRate_ = 0.0; // the live rate last dropped as undecodable, to say so once
};

} // namespace sstv::api
