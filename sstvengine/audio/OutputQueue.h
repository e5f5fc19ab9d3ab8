// The transmit queue: what the sound output plays, in order (picture, pause,
// CW ...), the steady tone's setting, and the counters the status record
// reports.
//
// Three threads meet here. The control thread queues and stops; the renderer
// (see OutputRenderer) renders the queue ahead of the device; the device's own
// thread publishes what has actually played (index, done, quiet) as the
// rendered sound reaches it. Control and renderer meet in a list guarded by a
// mutex, which only the renderer and the control thread ever take. Finished
// sources travel back the same way and are destroyed on the control thread.
// The tone and the settling silence of a fresh stream are the device
// thread's own (OutputPipeline): they must act at once, not after what has
// been rendered ahead.
#pragma once

#include "audio/SampleSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace sstv::audio {

class OutputQueue {
public:
    OutputQueue() = default;
    ~OutputQueue() = default;
    OutputQueue(const OutputQueue&) = delete;
    OutputQueue& operator=(const OutputQueue&) = delete;

    // ---- control thread ----

    // Replaces everything queued with picture followed by pauseSeconds of
    // silence (non-finite or negative: none; at most 60 s). The pause only
    // separates the picture from what is queued after it (the call sign in
    // CW): with nothing queued behind it, done comes with the picture's end
    // (see soundRemains). The sample index starts again from 0 and done
    // clears, both before this returns.
    void startTransmit(std::unique_ptr<SampleSource> picture, double pauseSeconds);
    // Queues source after everything queued; done clears before this returns.
    // A null source queues nothing but still clears done until the queue
    // ahead of it has played.
    void append(std::unique_ptr<SampleSource> source);
    // A continuous tone at hz while above 0; 0 stops it. While it sounds the
    // queue holds its place. Refuses (false, no change) non-finite, negative
    // or values from 20,000 Hz up.
    bool setTone(double hz);
    // Drops everything queued and the tone at once; done turns true.
    void stop();
    // Destroys the sources the renderer has finished with.
    void collectFinished();
    // Only while no thread renders or plays: back to the state of a new queue.
    void reset();

    // ---- any thread ----

    // Samples played from the queue since the last startTransmit (0 before
    // any), counted at kTransmitRate.
    std::uint64_t indexSinceImageStart() const;
    // True once everything queued by the last call has played (or stop()),
    // by the device's word as soon as the time it gave has come.
    // False before anything was ever queued.
    bool isDone() const;
    double toneFrequency() const { return toneHz_.load(std::memory_order_relaxed); }
    // The gaps that went out while queued sound or the tone played, one for
    // each stall however often the device reported it (see countBreak and
    // OutputPipeline::kOneStallSeconds), a running count.
    std::uint64_t breaks() const { return breaks_.load(std::memory_order_relaxed); }
    // Whether anything is queued that has not played yet, or the tone is on:
    // an output stream has work.
    bool hasWork() const;
    // Samples of silence rendered in a row since the last queued sound or
    // tone played. Read after hasWork() turned false, it counts from the end
    // of what was played.
    std::uint64_t quietSamples() const { return quietSamples_.load(std::memory_order_relaxed); }
    // True while the device's thread may still find a gap in sound that has
    // played (see OutputPipeline::kJudgeSeconds): the breaks counted so far
    // may not be all of them yet.
    bool judging() const { return judging_.load(std::memory_order_acquire); }
    // The break count with the judging flag it belongs to. The flag is read
    // first: a count read before it could miss a break found just before
    // judging ended, and the sound would pass as clean.
    struct JudgedBreaks {
        std::uint64_t breaks = 0;
        bool judging = false;
    };
    JudgedBreaks judgedBreaks() const {
        JudgedBreaks result;
        result.judging = judging();
        result.breaks = breaks();
        return result;
    }

    // Each call of stop() or startTransmit() drops what was queued before it:
    // their running count. Sound rendered under an earlier count is not to
    // be played any more.
    std::uint64_t clearsPosted() const { return clearsPosted_.load(std::memory_order_acquire); }
    // Changes with every call that queues or stops.
    std::uint64_t postedGeneration() const { return postedGeneration_.load(std::memory_order_acquire); }

    // ---- renderer thread ----

    // What one render() made: its first `sound` samples are queued sound
    // (counted by the index), the rest silence.
    struct Rendered {
        std::size_t sound = 0;
        std::uint64_t indexWordBefore = 0; // the index word at its first sample
        std::uint64_t indexWordAfter = 0;
        std::uint64_t doneGeneration = 0;  // once played, done up to this; 0 while sound remains
        bool playing = false;              // queued sound remains after it
    };
    // Takes in what the control thread queued or stopped since the last call.
    // Waits for the control thread if it holds the list, which it does only
    // for a moment.
    void applyPosted();
    // Fills out with the next n samples of queued sound, then silence, and
    // counts them; nothing is published until the device plays them.
    Rendered render(std::int16_t* out, std::size_t n);
    // The clears taken in by applyPosted(): what is rendered now belongs to
    // this count (see clearsPosted()).
    std::uint64_t clearsApplied() const { return clearsApplied_; }
    // Whether something queued is still to be taken in or rendered.
    bool hasUnrendered() const;
    // The state rendering has reached, as if it had all played.
    Rendered renderedState() const;

    // ---- device thread: what has played ----

    void publishIndex(std::uint64_t indexWord) { indexWord_.store(indexWord, std::memory_order_release); }
    void raiseDone(std::uint64_t generation);
    // Done up to generation from `steadySeconds` on (the steady clock's
    // time), when the device says the end of its sound reaches the air; a
    // later word replaces it. Until then done waits for raiseDone.
    void raiseDoneAt(std::uint64_t generation, double steadySeconds) {
        doneAt_.store(steadySeconds, std::memory_order_relaxed);
        doneAtGeneration_.store(generation, std::memory_order_release);
    }
    void publishQuiet(std::uint64_t samples) { quietSamples_.store(samples, std::memory_order_relaxed); }
    // A break found is counted before judging turns false.
    void publishJudging(bool judging) { judging_.store(judging, std::memory_order_release); }
    // The device ran out of samples, or was given none in time, while queued
    // sound or the tone played: a gap went out.
    void countBreak() { breaks_.fetch_add(1, std::memory_order_relaxed); }

private:
    struct Entry {
        std::unique_ptr<SampleSource> source; // null for a marker
        bool clearsQueue = false;
        bool restartsIndex = false;
        std::uint16_t startTag = 0;
        std::uint64_t generation = 0;
        bool separates = false; // a pause, played only when something follows it
    };

    void post(std::list<Entry> entries);
    // Renderer thread: whether anything but a last pause is still to render.
    bool soundRemains() const;
    std::uint64_t indexWord() const;

    std::mutex mutex_;
    std::list<Entry> pending_;  // control -> output, under mutex_
    std::list<Entry> finished_; // output -> control, under mutex_

    // Renderer thread only.
    std::list<Entry> playing_;
    std::list<Entry> retiring_;
    std::uint64_t appliedGeneration_ = 0;
    std::uint64_t clearsApplied_ = 0;
    std::uint64_t index_ = 0;
    std::uint16_t indexTag_ = 0;

    std::atomic<std::uint64_t> postedGeneration_{0};
    std::atomic<std::uint64_t> doneGeneration_{0};
    std::atomic<std::uint64_t> doneAtGeneration_{0}; // done from doneAt_ on
    std::atomic<double> doneAt_{0.0};
    std::atomic<std::uint32_t> startTag_{0};
    std::atomic<std::uint64_t> indexWord_{0}; // start tag in the top 16 bits, index below
    std::atomic<double> toneHz_{0.0};
    std::atomic<std::uint64_t> breaks_{0};
    std::atomic<std::uint64_t> quietSamples_{0};
    std::atomic<bool> judging_{false};
    std::atomic<std::uint64_t> clearsPosted_{0};
};

// The index counted in an index word (its start tag taken off).
inline std::uint64_t indexOfWord(std::uint64_t word) {
    return word & ((std::uint64_t{1} << 48) - 1);
}

} // namespace sstv::audio
