#include "audio/OutputQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sstv::audio {

namespace {
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << 48) - 1;
constexpr double kMaxPauseSeconds = 60.0;
constexpr double kMaxToneHz = 20000.0;
} // namespace

void OutputQueue::startTransmit(std::unique_ptr<SampleSource> picture, double pauseSeconds) {
    double pause = std::isfinite(pauseSeconds) ? std::clamp(pauseSeconds, 0.0, kMaxPauseSeconds) : 0.0;
    const auto tag = static_cast<std::uint16_t>(startTag_.load(std::memory_order_relaxed) + 1);

    std::list<Entry> entries;
    entries.push_back(Entry{nullptr, true, true, tag, 0});
    entries.push_back(Entry{std::move(picture), false, false, 0, 0});
    entries.push_back(Entry{
        std::make_unique<SilenceSource>(static_cast<std::uint64_t>(std::llround(pause * kTransmitRate))),
        false, false, 0, 0, true});
    // The index reads 0 from here on: the published word carries the old tag
    // until the device plays sound rendered under the new one.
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
    // Nothing queued is left to wait for, whether or not a renderer is
    // running to apply the clearing.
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
        const bool clears = entries.front().clearsQueue;
        pending_.splice(pending_.end(), entries);
        garbage.splice(garbage.end(), finished_);
        // The clear count first: whoever sees the new generation also sees
        // that what was rendered before it is void.
        if (clears) {
            clearsPosted_.fetch_add(1, std::memory_order_release);
        }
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
    clearsApplied_ = 0;
    index_ = 0;
    indexTag_ = 0;
    postedGeneration_.store(0);
    doneGeneration_.store(0);
    doneAtGeneration_.store(0);
    doneAt_.store(0.0);
    startTag_.store(0);
    indexWord_.store(0);
    toneHz_.store(0.0);
    breaks_.store(0);
    quietSamples_.store(0);
    judging_.store(false);
    clearsPosted_.store(0);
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
    if (posted == 0) {
        return false;
    }
    if (doneGeneration_.load(std::memory_order_acquire) >= posted) {
        return true;
    }
    if (doneAtGeneration_.load(std::memory_order_acquire) < posted) {
        return false;
    }
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return now >= doneAt_.load(std::memory_order_relaxed);
}

void OutputQueue::raiseDone(std::uint64_t generation) {
    std::uint64_t current = doneGeneration_.load(std::memory_order_relaxed);
    while (current < generation &&
           !doneGeneration_.compare_exchange_weak(current, generation, std::memory_order_release,
                                                  std::memory_order_relaxed)) {
    }
}

std::uint64_t OutputQueue::indexWord() const {
    return (std::uint64_t{indexTag_} << 48) | (index_ & kIndexMask);
}

void OutputQueue::applyPosted() {
    std::lock_guard lock(mutex_);
    while (!pending_.empty()) {
        auto entry = pending_.begin();
        appliedGeneration_ = std::max(appliedGeneration_, entry->generation);
        if (entry->clearsQueue) {
            ++clearsApplied_;
            retiring_.splice(retiring_.end(), playing_);
            if (entry->restartsIndex) {
                index_ = 0;
                indexTag_ = entry->startTag;
            }
            retiring_.splice(retiring_.end(), pending_, entry);
        } else {
            playing_.splice(playing_.end(), pending_, entry);
        }
    }
    finished_.splice(finished_.end(), retiring_);
}

bool OutputQueue::hasUnrendered() const {
    return !playing_.empty() || appliedGeneration_ < postedGeneration_.load(std::memory_order_acquire);
}

bool OutputQueue::soundRemains() const {
    // A pause with nothing after it would only keep the transmitter keyed on
    // silence: done comes as it starts. It still runs its course, so that
    // what is queued after it later keeps its distance from the picture.
    return !playing_.empty() && !(playing_.size() == 1 && playing_.front().separates);
}

OutputQueue::Rendered OutputQueue::renderedState() const {
    Rendered state;
    state.indexWordBefore = indexWord();
    state.indexWordAfter = state.indexWordBefore;
    state.playing = soundRemains();
    state.doneGeneration = state.playing ? 0 : appliedGeneration_;
    return state;
}

OutputQueue::Rendered OutputQueue::render(std::int16_t* out, std::size_t n) {
    Rendered rendered;
    rendered.indexWordBefore = indexWord();
    std::size_t produced = 0;
    while (produced < n && !playing_.empty()) {
        Entry& entry = playing_.front();
        const std::size_t want = n - produced;
        if (!soundRemains()) {
            // The last pause runs its course as silence after the sound,
            // not as sound: nothing waits for it, and the quiet after the
            // sound counts from the picture's end.
            if (entry.source->read(out + produced, want) < want) {
                retiring_.splice(retiring_.end(), playing_, playing_.begin());
            }
            break;
        }
        const std::size_t got = entry.source ? entry.source->read(out + produced, want) : 0;
        produced += got;
        if (got < want) {
            retiring_.splice(retiring_.end(), playing_, playing_.begin());
        }
    }
    std::fill(out + produced, out + n, std::int16_t{0});
    index_ += produced;
    rendered.sound = produced;
    rendered.indexWordAfter = indexWord();
    rendered.playing = soundRemains();
    rendered.doneGeneration = rendered.playing ? 0 : appliedGeneration_;
    return rendered;
}

} // namespace sstv::audio
