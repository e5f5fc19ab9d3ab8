// From the transmit queue to the output device. The queue is rendered ahead
// at the device's rate (OutputRenderer); the device's thread copies what is
// rendered, or makes the steady tone or a fresh stream's settling silence,
// applies the volume, and publishes the queue's counters as the sound they
// belong to plays. It never resamples, allocates or waits.
//
// Handing sound to the device is not playing it: a device that says how much
// it holds ahead of each block (noteDeviceDelay) plays the last frame of a
// transmission that much later, two seconds through a sound server. Done
// waits for it, so that the transmitter is not unkeyed while the end of the
// sound (the last letters of a CW call) is still on its way to the air; nor
// longer, since a transmitter keyed for silence takes air time from others.
// A device that also says when it gave its word (noteDeviceClock) has done
// raised at the time the end reaches the air (OutputQueue::raiseDoneAt),
// each block's word correcting the last: a sound server asks for half a
// second of sound at a time, and waiting for the block after the end would
// keep the key up to that much longer. After the sound, the gap watches
// still judge for kJudgeSeconds what went out; the queue says so
// (OutputQueue::judging) until then.
#pragma once

#include "audio/AudioBackend.h"
#include "audio/OutputQueue.h"
#include "audio/OutputRenderer.h"
#include "audio/ToneOscillator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace sstv::audio {

class OutputPipeline final : public OutputSource {
public:
    static constexpr double kMaxPpm = OutputRenderer::kMaxPpm;
    // How long after the last queued sound reached the air a gap in it may
    // still be found: the device's timing shows a gap as a level held for
    // three seconds (PlayoutShiftWatch), 3.5 to 4 s after it went out, and
    // as a step between two windows of the least lag (OutputGapWatch) up to
    // two windows, 5 s, after it.
    static constexpr double kJudgeSeconds = 6.0;
    // One stall of the whole station reaches the count many times over. Back
    // from it, a sound server's device takes block after block until it holds
    // enough to play again, and flags every one of them as late: 22 underruns
    // a block apart, all within a millisecond, for one stall of 3.5 s. It
    // plays nothing of the stream meanwhile. So a report is a break of its own
    // only once the device has played this long past where the last break
    // counted went out; the device's word on its delay, by which the played
    // frames are known, slips by some tens of milliseconds on a loaded machine.
    static constexpr double kOneStallSeconds = 0.1;

    explicit OutputPipeline(OutputQueue& queue);
    OutputPipeline(const OutputPipeline&) = delete;
    OutputPipeline& operator=(const OutputPipeline&) = delete;

    // Control thread, no stream running.
    void prepare(double deviceRate) override;
    // Control thread, no stream running: the queue back to new, nothing held.
    void reset();
    // Device thread.
    void render(float* out, std::size_t frames) override;
    void noteUnderrun() override;
    void noteGapSeenLate(std::size_t frames) override;
    void noteDeviceDelay(std::size_t frames) override {
        deviceDelay_ = frames;
        watched_ = true;
    }
    void noteDeviceClock(double steadySeconds) override {
        clock_ = steadySeconds;
        clocked_ = true;
    }
    void waitUntilRenderedAhead() override { renderer_.waitUntilCaughtUp(); }

    // Any thread, after queueing: what was queued is rendered from now on,
    // not from the device's next block. A sound server's device asks for
    // half a second in blocks that come within a millisecond: had the first
    // of them only woken the renderer, the rest would find the transmission
    // begun and not yet rendered, and play a gap at its start. Never waits.
    void renderQueued() { renderer_.wake(); }

    // Any thread. Volume 0.0 to 1.0 (clamped, non-finite values ignored)
    // applies from the next block.
    void setVolume(double volume);
    double volume() const { return volume_.load(std::memory_order_relaxed); }
    // Refuses (false, no change) non-finite values and beyond +/-kMaxPpm.
    // Applies to what is rendered from now on (see OutputRenderer).
    bool setPpm(double ppm) { return renderer_.setPpm(ppm); }
    double ppm() const { return renderer_.ppm(); }
    // Before an output stream starts: its first `samples` (counted at the
    // transmit rate) are silence, and queued sound and the tone wait for them
    // without being counted.
    void holdFor(std::uint64_t samples) { holdRequest_.store(samples, std::memory_order_release); }

private:
    // Copies up to n rendered frames to out, publishing the counters they
    // carry, and returns how many there were.
    std::size_t playRendered(float* out, std::size_t n, std::uint64_t clears, std::size_t offset);
    // Raises the done held back once its sound has reached the air: `handed`
    // frames have been handed to the device in all. On a clocked device it
    // also tells the queue when that will be.
    void raiseDoneOncePlayed(std::uint64_t handed);
    void forgetChunk();
    // The quiet frames, counted at the transmit rate.
    void publishQuiet();
    // Counts the gap that went out at `at` as a break, unless it is the last
    // one counted reported again: `reached`, where the device stood when this
    // one was reported (or the gap's own place, where the device will stand
    // when it goes out), is not yet kOneStallSeconds past that one. Both are
    // counted as handed_ is.
    void countBreak(std::uint64_t at, std::uint64_t reached);
    // The frames the device has played by its own word: what it was handed
    // less what it still holds.
    std::uint64_t played() const { return handed_ - std::min<std::uint64_t>(handed_, deviceDelay_); }

    OutputQueue& queue_;
    OutputRenderer renderer_;
    std::atomic<double> volume_{1.0};
    std::atomic<std::uint64_t> holdRequest_{0};

    // Device thread (and the control thread while no stream runs).
    double deviceRate_ = kTransmitRate;
    ToneOscillator tone_;
    std::uint64_t hold_ = 0; // frames of silence still to play before anything else
    RenderedChunk chunk_;    // the chunk being played, when haveChunk_
    bool haveChunk_ = false;
    std::size_t readPosition_ = 0; // frames taken from the ring
    bool sounding_ = false;        // queued sound was playing at the last frame taken
    bool heard_ = false;           // queued sound or the tone played since the stream started
    std::uint64_t quietFrames_ = 0;
    std::uint64_t seenGeneration_ = 0;
    std::size_t deviceDelay_ = 0;   // frames the device holds ahead of the next block
    bool watched_ = false;          // the device says its delay, and its timing is watched
    double clock_ = 0.0;            // the steady clock's time of the device's word, when clocked_
    bool clocked_ = false;          // the device says when it gave its word
    std::uint64_t handed_ = 0;      // frames handed to the device before the current block
    std::uint64_t heldDone_ = 0;    // a done generation whose sound is still on its way, or 0
    std::uint64_t heldDoneEnd_ = 0; // where its sound ended, counted as handed_ is
    bool broke_ = false;            // a break was counted on this stream
    std::uint64_t brokeAt_ = 0;     // where its gap went out, counted as handed_ is
};

} // namespace sstv::audio
