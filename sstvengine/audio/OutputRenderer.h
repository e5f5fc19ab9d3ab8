// Renders the transmit queue ahead of the sound device, at the device's rate:
// the queue's samples, the transmit clock correction and the device's own
// rate as one resampling ratio through libsamplerate, into a ring the
// device's thread only copies from. The transmission is known before it
// plays, so a busy machine that keeps the device's thread waiting for a
// processor costs nothing as long as the ring holds out.
//
// Its thread keeps kAheadSeconds rendered while the queue has sound to
// render, and sleeps otherwise: it is woken when something is queued or
// stopped (the device's thread notices, or the control thread asks), and when
// the device has drawn the ring down to its low mark. An idle station's
// renderer never wakes.
//
// The ppm correction: positive values mean the sound card's clock runs fast
// by that many parts per million, so ppm more samples are made per second of
// sound; the receiving station then sees the nominal timing. A change applies
// to what is rendered from then on, after what is already rendered ahead.
#pragma once

#include "audio/OutputQueue.h"
#include "audio/RenderedChunk.h"
#include "audio/SpscRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

struct SRC_STATE_tag;

namespace sstv::audio {

class OutputRenderer {
public:
    static constexpr double kMaxPpm = 10000.0;
    // More than the output device holds (PortAudioBackend opens it with 2 s):
    // a device that asks for its whole buffer at once, as a fresh stream or
    // one back from a stall does, finds it rendered.
    static constexpr double kAheadSeconds = 2.5;

    explicit OutputRenderer(OutputQueue& queue);
    ~OutputRenderer();
    OutputRenderer(const OutputRenderer&) = delete;
    OutputRenderer& operator=(const OutputRenderer&) = delete;

    // ---- control thread, while no device thread reads the rings ----

    // For a stream at deviceRate. At the rate already rendered for, what is
    // rendered ahead stays and plays on the new stream; at another rate it is
    // dropped, and counted as played so the counters and done never wait for
    // it. Returns whether it dropped the rings' contents.
    bool prepare(double deviceRate);
    // The queue back to new and the rings emptied.
    void reset();

    // ---- any thread ----

    // Refuses (false, no change) non-finite values and beyond +/-kMaxPpm.
    bool setPpm(double ppm);
    double ppm() const { return ppm_.load(std::memory_order_relaxed); }
    // Asks the thread to look at the queue; never waits (the device's thread
    // may call it).
    void wake();
    // For a clock driven by hand: returns once the thread has looked at the
    // queue since this call and rendered what it wants to, so the rings hold
    // kAheadSeconds or everything there is. Waits.
    void waitUntilCaughtUp();

    // ---- device thread ----

    SpscRing<float>& frames() { return frames_; }
    SpscRing<RenderedChunk>& chunks() { return chunks_; }
    // Wakes the thread if it is waiting for room and the ring is down to its
    // low mark.
    void wakeWhenLow();

private:
    // What the queue rendered for one pull, placed on the queue's timeline.
    struct Block {
        double start = 0.0; // queue samples since the timeline's start
        OutputQueue::Rendered rendered;
    };

    void run();
    void renderWhileWanted();
    bool wanted() const;
    void renderChunk();
    void restartTimeline();
    // Empties both rings (no device thread reading) and starts the timeline again.
    void dropRendered();
    std::uint64_t indexWordAt(double time) const;
    static long pullFromQueue(void* self, float** data);
    void pullBlock(float* out);

    OutputQueue& queue_;
    SpscRing<float> frames_;
    SpscRing<RenderedChunk> chunks_;
    std::atomic<double> ppm_{0.0};

    // Held while rendering, and by prepare()/reset() to keep the thread out.
    std::mutex workMutex_;
    // Renderer state, under workMutex_.
    double deviceRate_ = kTransmitRate;
    std::size_t aheadFrames_ = 0;
    std::size_t lowMark_ = 0;
    SRC_STATE_tag* resampler_ = nullptr;
    bool resampling_ = false;
    std::uint64_t clears_ = 0;
    double inputTime_ = 0.0; // the queue sample the next chunk starts at
    double pulled_ = 0.0;    // queue samples pulled since the timeline's start
    std::deque<Block> blocks_; // pulled and not yet wholly rendered
    OutputQueue::Rendered passed_; // the queue's state after the last block wholly rendered
    std::uint64_t doneCarried_ = 0; // the highest done any chunk carries
    std::vector<std::int16_t> pullSamples_;
    std::vector<float> pullFloats_;

    std::atomic<bool> needSpace_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> quit_{false};
    std::counting_semaphore<> wakeUp_{0};
    std::mutex progressMutex_;
    std::condition_variable progress_;
    std::uint64_t tickets_ = 0; // under progressMutex_
    std::uint64_t served_ = 0;  // under progressMutex_
    std::thread thread_;
};

} // namespace sstv::audio
