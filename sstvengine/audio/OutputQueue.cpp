#include "audio/OutputQueue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sstv::audio {

namespace {
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << 48) - 1;
constexpr double kMaxPauseSeconds = 60.0;
constexpr double kMaxToneHz = 20000.0;
constexpr double kToneRampSeconds = 0.005;
} // namespace

void OutputQueue::startTransmit(std::unique_ptr<SampleSource> picture, double pauseSeconds) {
    double pause = std::isfinite(pauseSeconds) ? std::clamp(pauseSeconds, 0.0, kMaxPauseSeconds) : 0.0;
    const auto tag = static_cast<std::uint16_t>(startTag_.load(std::memory_order_relaxed) + 1);

    std::list<Entry> entries;
    entries.push_back(Entry{nullptr, true, true, tag, 0});
    entries.push_back(Entry{std::move(picture), false, false, 0, 0});
    entries.push_back(Entry{
        std::make_unique<SilenceSource>(static_cast<std::uint64_t>(std::llround(pause * kTransmitRate))),
        false, false, 0, 0});
    // The index reads 0 from here on: the published word carries the old tag
    // until the output thread restarts the count under the new one.
    startTag_.store(tag, std::memory_order_release);
    post(std::move(entries));
}

void OutputQueue::append(std::unique_ptr<SampleSource> source) {
    std::list<Entry> entries;
    entries.push_back(Entry{std::move(source), false, false, 0, 0});
    post(std::move(entries));
}

bool OutputQueue::setTone(double hz) {
    if (!std::isfinite(hz) || hz < 0.0 || hz >= kMaxToneHz) {
        return false;
    }
    toneHz_.store(hz, std::memory_order_relaxed);
    return true;
}

void OutputQueue::stop() {
    toneHz_.store(0.0, std::memory_order_relaxed);
    std::list<Entry> entries;
    entries.push_back(Entry{nullptr, true, false, 0, 0});
    post(std::move(entries));
    // Nothing queued is left to wait for, whether or not an output thread
    // is running to apply the clearing.
    raiseDone(postedGeneration_.load(std::memory_order_acquire));
}

void OutputQueue::post(std::list<Entry> entries) {
    std::list<Entry> garbage;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t generation = postedGeneration_.load(std::memory_order_relaxed) + 1;
        for (Entry& entry : entries) {
            entry.generation = generation;
        }
        pending_.splice(pending_.end(), entries);
        garbage.splice(garbage.end(), finished_);
        postedGeneration_.store(generation, std::memory_order_release);
    }
    // garbage (finished sources) is destroyed here, outside the lock.
}

void OutputQueue::collectFinished() {
    std::list<Entry> garbage;
    std::lock_guard lock(mutex_);
    garbage.splice(garbage.end(), finished_);
}

void OutputQueue::reset() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    finished_.clear();
    playing_.clear();
    retiring_.clear();
    appliedGeneration_ = 0;
    index_ = 0;
    indexTag_ = 0;
    toneCurrentHz_ = 0.0;
    tonePhase_ = 0.0;
    toneRamp_ = 0.0;
    hold_ = 0;
    holdRequest_.store(0);
    postedGeneration_.store(0);
    doneGeneration_.store(0);
    startTag_.store(0);
    indexWord_.store(0);
    toneHz_.store(0.0);
    breaks_.store(0);
    quietSamples_.store(0);
}

std::uint64_t OutputQueue::indexSinceImageStart() const {
    const std::uint64_t word = indexWord_.load(std::memory_order_acquire);
    const auto tag = static_cast<std::uint16_t>(startTag_.load(std::memory_order_acquire));
    if (static_cast<std::uint16_t>(word >> 48) != tag) {
        return 0;
    }
    return word & kIndexMask;
}

bool OutputQueue::hasWork() const {
    const std::uint64_t posted = postedGeneration_.load(std::memory_order_acquire);
    return doneGeneration_.load(std::memory_order_acquire) < posted ||
           toneHz_.load(std::memory_order_relaxed) > 0.0;
}

bool OutputQueue::isDone() const {
    const std::uint64_t posted = postedGeneration_.load(std::memory_order_acquire);
    return posted > 0 && doneGeneration_.load(std::memory_order_acquire) >= posted;
}

void OutputQueue::raiseDone(std::uint64_t generation) {
    std::uint64_t current = doneGeneration_.load(std::memory_order_relaxed);
    while (current < generation &&
           !doneGeneration_.compare_exchange_weak(current, generation, std::memory_order_release,
                                                  std::memory_order_relaxed)) {
    }
}

void OutputQueue::publishIndex() {
    indexWord_.store((std::uint64_t{indexTag_} << 48) | (index_ & kIndexMask), std::memory_order_release);
}

void OutputQueue::applyPending() {
    // Runs on the output thread with mutex_ held: only moves list nodes, so
    // nothing is allocated or freed here.
    while (!pending_.empty()) {
        auto entry = pending_.begin();
        appliedGeneration_ = std::max(appliedGeneration_, entry->generation);
        if (entry->clearsQueue) {
            retiring_.splice(retiring_.end(), playing_);
            if (entry->restartsIndex) {
                index_ = 0;
                indexTag_ = entry->startTag;
                publishIndex();
            }
            retiring_.splice(retiring_.end(), pending_, entry);
        } else {
            playing_.splice(playing_.end(), pending_, entry);
        }
    }
}

void OutputQueue::render(std::int16_t* out, std::size_t n) {
    if (mutex_.try_lock()) {
        applyPending();
        finished_.splice(finished_.end(), retiring_);
        mutex_.unlock();
    }
    if (const std::uint64_t request = holdRequest_.exchange(0, std::memory_order_acquire); request > 0) {
        hold_ = request;
    }
    if (hold_ > 0) {
        const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(hold_, n));
        std::fill(out, out + held, std::int16_t{0});
        hold_ -= held;
        quietSamples_.store(0, std::memory_order_relaxed);
        out += held;
        n -= held;
        if (n == 0) {
            return;
        }
    }

    const double targetHz = toneHz_.load(std::memory_order_relaxed);
    std::size_t quiet = n; // silence at the end of this block
    if (targetHz > 0.0 || toneRamp_ > 0.0) {
        renderTone(out, n, targetHz);
        quiet = 0;
    } else {
        std::size_t produced = 0;
        while (produced < n && !playing_.empty()) {
            Entry& entry = playing_.front();
            const std::size_t want = n - produced;
            const std::size_t got = entry.source ? entry.source->read(out + produced, want) : 0;
            produced += got;
            if (got < want) {
                retiring_.splice(retiring_.end(), playing_, playing_.begin());
            }
        }
        std::fill(out + produced, out + n, std::int16_t{0});
        if (produced > 0) {
            index_ += produced;
            publishIndex();
            quiet = n - produced;
        }
    }
    // Stored before done is raised, so whoever sees done sees the count
    // restarted from the end of what played.
    const std::uint64_t before = quietSamples_.load(std::memory_order_relaxed);
    quietSamples_.store(quiet == n ? before + n : quiet, std::memory_order_relaxed);
    if (playing_.empty()) {
        raiseDone(appliedGeneration_);
    }
}

void OutputQueue::noteUnderrun() {
    if (hold_ > 0) {
        return; // only the stream's settling silence was late
    }
    if (!playing_.empty() || toneRamp_ > 0.0 || toneHz_.load(std::memory_order_relaxed) > 0.0) {
        breaks_.fetch_add(1, std::memory_order_relaxed);
    }
}

void OutputQueue::renderTone(std::int16_t* out, std::size_t n, double targetHz) {
    const double rampStep = 1.0 / (kToneRampSeconds * kTransmitRate);
    if (targetHz > 0.0) {
        toneCurrentHz_ = targetHz; // a change of frequency keeps the phase running
    }
    const double phaseStep = 2.0 * std::numbers::pi * toneCurrentHz_ / kTransmitRate;
    for (std::size_t i = 0; i < n; ++i) {
        toneRamp_ =
            targetHz > 0.0 ? std::min(1.0, toneRamp_ + rampStep) : std::max(0.0, toneRamp_ - rampStep);
        const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * toneRamp_);
        out[i] = static_cast<std::int16_t>(std::lround(kToneAmplitude * envelope * std::sin(tonePhase_)));
        tonePhase_ += phaseStep;
        if (tonePhase_ >= 2.0 * std::numbers::pi) {
            tonePhase_ -= 2.0 * std::numbers::pi;
        }
    }
    if (toneRamp_ == 0.0) {
        toneCurrentHz_ = 0.0;
        tonePhase_ = 0.0;
    }
}

} // namespace sstv::audio
