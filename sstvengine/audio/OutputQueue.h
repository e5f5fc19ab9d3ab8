// The transmit queue: what the sound output plays, in order (picture, pause,
// CW ...), with the steady tone on top, and the two counters the status
// record reports.
//
// The control thread queues and stops; the output thread renders. They meet
// in a list guarded by a mutex that the output thread only ever try-locks:
// when the control thread holds it, the output thread plays on with what it
// already has and picks up the news at its next block, so it never waits.
// Finished sources travel back the same way and are destroyed on the control
// thread, never on the output thread.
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
    // silence (non-finite or negative: none; at most 60 s). The sample index
    // starts again from 0 and done clears, both before this returns.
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
    // Before an output stream starts: its first `samples` are silence, and
    // queued sound and the tone wait for them without being counted.
    void holdFor(std::uint64_t samples) { holdRequest_.store(samples, std::memory_order_release); }
    // Destroys the sources the output thread has finished with.
    void collectFinished();
    // Only while no thread renders: back to the state of a new queue.
    void reset();

    // ---- any thread ----

    // Samples played from the queue since the last startTransmit (0 before
    // any), counted at kTransmitRate.
    std::uint64_t indexSinceImageStart() const;
    // True once everything queued by the last call has played (or stop()).
    // False before anything was ever queued.
    bool isDone() const;
    double toneFrequency() const { return toneHz_.load(std::memory_order_relaxed); }
    // The device's underruns that hit while queued sound or the tone played
    // (see noteUnderrun), a running count.
    std::uint64_t breaks() const { return breaks_.load(std::memory_order_relaxed); }
    // Whether anything is queued that has not played yet, or the tone is on:
    // an output stream has work.
    bool hasWork() const;
    // Samples of silence rendered in a row since the last queued sound or
    // tone played. Read after hasWork() turned false, it counts from the end
    // of what was played.
    std::uint64_t quietSamples() const { return quietSamples_.load(std::memory_order_relaxed); }

    // ---- output thread ----

    // Fills out with the next n samples: tone, queued sound, then silence.
    void render(std::int16_t* out, std::size_t n);
    // The device ran out of samples since the last render: a gap went out.
    // Counted when it broke up sound that was playing, not idle silence.
    void noteUnderrun();

private:
    struct Entry {
        std::unique_ptr<SampleSource> source; // null for a marker
        bool clearsQueue = false;
        bool restartsIndex = false;
        std::uint16_t startTag = 0;
        std::uint64_t generation = 0;
    };

    void post(std::list<Entry> entries);
    void applyPending();
    void renderTone(std::int16_t* out, std::size_t n, double targetHz);
    void raiseDone(std::uint64_t generation);
    void publishIndex();

    std::mutex mutex_;
    std::list<Entry> pending_;  // control -> output, under mutex_
    std::list<Entry> finished_; // output -> control, under mutex_

    // Output thread only.
    std::list<Entry> playing_;
    std::list<Entry> retiring_;
    std::uint64_t appliedGeneration_ = 0;
    std::uint64_t index_ = 0;
    std::uint16_t indexTag_ = 0;
    double toneCurrentHz_ = 0.0;
    double tonePhase_ = 0.0;
    double toneRamp_ = 0.0; // 0 silent .. 1 full, shaped by a raised cosine
    std::uint64_t hold_ = 0; // silence still to render before anything plays

    std::atomic<std::uint64_t> postedGeneration_{0};
    std::atomic<std::uint64_t> doneGeneration_{0};
    std::atomic<std::uint32_t> startTag_{0};
    std::atomic<std::uint64_t> indexWord_{0}; // start tag in the top 16 bits, index below
    std::atomic<double> toneHz_{0.0};
    std::atomic<std::uint64_t> breaks_{0};
    std::atomic<std::uint64_t> quietSamples_{0};
    std::atomic<std::uint64_t> holdRequest_{0};
};

} // namespace sstv::audio
