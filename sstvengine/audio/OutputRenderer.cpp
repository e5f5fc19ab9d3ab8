/*
 * A worker thread turns the transmit queue into float samples at the device's rate, and two rings
 * carry them on: one the samples, the other a record per chunk of where it lies in the queue's
 * sound. Each wake leads to one pass, which renders chunks until the queue wants nothing more or
 * enough lies ahead. Samples are pulled in blocks that are remembered until the output has passed
 * them, because the resampler reads ahead of what it gives out. Once the thread runs, the
 * rendering state changes only under workMutex_; other threads reach the worker through atomics, a
 * semaphore and counted tickets.
 */
#include "audio/OutputRenderer.h"

#include "audio/ThreadPriority.h"

#include <algorithm>
#include <cmath>
#include <samplerate.h>
#include <stdexcept>

namespace sstv::audio {

namespace {
// kAheadSeconds at the highest device rate (192 kHz), and room for a chunk more.
constexpr std::size_t kRingFrames = 524288;
constexpr std::size_t kRingChunks = kRingFrames / RenderedChunk::kFrames;
// What the resampler pulls from the queue at a time.
constexpr std::size_t kPullBlock = 256;
// Woken again when the device has drawn it down to this share of kAheadSeconds.
constexpr double kLowShare = 0.6;
} // namespace

OutputRenderer::OutputRenderer(OutputQueue& queue)
    : queue_(queue), frames_(kRingFrames), chunks_(kRingChunks), pullSamples_(kPullBlock),
      pullFloats_(kPullBlock) {
    int error = 0;
    resampler_ = src_callback_new(&OutputRenderer::pullFromQueue, SRC_SINC_FASTEST, 1, &error, this);
    if (resampler_ == nullptr) {
        throw std::runtime_error(src_strerror(error));
    }
    aheadFrames_ = static_cast<std::size_t>(kAheadSeconds * deviceRate_);
    lowMark_ = static_cast<std::size_t>(kLowShare * static_cast<double>(aheadFrames_));
    // Needs the resampler, which it resets. The thread starts last, when all it uses is set up.
    restartTimeline();
    thread_ = std::thread([this] { run(); });
}

OutputRenderer::~OutputRenderer() {
    quit_.store(true, std::memory_order_release);
    // Released directly, since wake() may skip the release. The join comes before src_delete
    // because a pass may still be using the resampler.
    wakeUp_.release();
    thread_.join();
    src_delete(resampler_);
}

bool OutputRenderer::prepare(double deviceRate) {
    bool dropped = false;
    {
        std::lock_guard work(workMutex_);
        if (deviceRate != deviceRate_) {
            deviceRate_ = deviceRate;
            // At 48 kHz this is 120000 frames, with the low mark at 72000. The cap leaves room for
            // one more chunk in the ring.
            aheadFrames_ = std::min(static_cast<std::size_t>(kAheadSeconds * deviceRate),
                                    kRingFrames - RenderedChunk::kFrames);
            lowMark_ = static_cast<std::size_t>(kLowShare * static_cast<double>(aheadFrames_));
            // Rendered for the old rate, it would play at the wrong pitch:
            // it is dropped, as if it had played.
            const OutputQueue::Rendered state = queue_.renderedState();
            queue_.publishIndex(state.indexWordAfter);
            queue_.raiseDone(state.doneGeneration);
            dropRendered();
            dropped = true;
        }
    }
    // After a drop no device has to draw the empty rings down first: the thread refills them at
    // once.
    wake();
    return dropped;
}

void OutputRenderer::reset() {
    std::lock_guard work(workMutex_);
    queue_.reset();
    clears_ = 0;
    // Left at an old high value, this would hide from wanted() each done generation not above it.
    doneCarried_ = 0;
    needSpace_.store(false);
    dropRendered();
}

void OutputRenderer::dropRendered() {
    frames_.clear();
    chunks_.clear();
    restartTimeline();
}

bool OutputRenderer::setPpm(double ppm) {
    // NaN needs the finite test: it would pass the comparison.
    if (!std::isfinite(ppm) || std::abs(ppm) > kMaxPpm) {
        return false;
    }
    ppm_.store(ppm, std::memory_order_relaxed);
    return true;
}

void OutputRenderer::wake() {
    // Calls made before the thread clears the flag share one release, so a burst costs one pass.
    if (!wakePending_.exchange(true, std::memory_order_acq_rel)) {
        wakeUp_.release();
    }
}

void OutputRenderer::wakeWhenLow() {
    if (needSpace_.load(std::memory_order_relaxed) && frames_.available() <= lowMark_ &&
        needSpace_.exchange(false, std::memory_order_acq_rel)) {
        wake();
    }
}

void OutputRenderer::waitUntilCaughtUp() {
    std::unique_lock lock(progressMutex_);
    // A pass serves the tickets it read before rendering. If one that read 4 is under way, ticket
    // 5 waits for the next.
    const std::uint64_t ticket = ++tickets_;
    lock.unlock();
    wake();
    lock.lock();
    progress_.wait(lock, [&] { return served_ >= ticket; });
}

void OutputRenderer::run() {
    raiseCurrentThreadPriority();
    for (;;) {
        wakeUp_.acquire();
        if (quit_.load(std::memory_order_acquire)) {
            return;
        }
        // Cleared before the queue is looked at: a wake that comes during the pass then releases
        // the semaphore again and is not lost.
        wakePending_.store(false, std::memory_order_release);
        std::uint64_t serving = 0;
        {
            std::lock_guard lock(progressMutex_);
            serving = tickets_;
        }
        {
            std::lock_guard work(workMutex_);
            renderWhileWanted();
        }
        {
            std::lock_guard lock(progressMutex_);
            served_ = std::max(served_, serving);
        }
        progress_.notify_all();
    }
}

bool OutputRenderer::wanted() const {
    // With no sound left to render, chunks are still made until one carries the newest done
    // generation, which also brings out what the resampler holds.
    return queue_.hasUnrendered() || doneCarried_ < queue_.renderedState().doneGeneration;
}

void OutputRenderer::renderWhileWanted() {
    while (wanted()) {
        const std::size_t filled = frames_.capacity() - frames_.freeSpace();
        if (filled >= aheadFrames_ || frames_.freeSpace() < RenderedChunk::kFrames ||
            chunks_.freeSpace() == 0) {
            // Full enough: the device's thread wakes this one at the low mark.
            needSpace_.store(true, std::memory_order_release);
            return;
        }
        renderChunk();
    }
}

void OutputRenderer::restartTimeline() {
    src_reset(resampler_);
    resampling_ = false;
    inputTime_ = 0.0;
    pulled_ = 0.0;
    blocks_.clear();
    passed_ = queue_.renderedState();
}

long OutputRenderer::pullFromQueue(void* self, float** data) {
    auto* renderer = static_cast<OutputRenderer*>(self);
    renderer->pullBlock(renderer->pullFloats_.data());
    *data = renderer->pullFloats_.data();
    // Always a full block, so the resampler never sees an end of input.
    return static_cast<long>(kPullBlock);
}

void OutputRenderer::pullBlock(float* out) {
    Block block;
    block.start = pulled_;
    block.rendered = queue_.render(pullSamples_.data(), kPullBlock);
    for (std::size_t i = 0; i < kPullBlock; ++i) {
        out[i] = static_cast<float>(pullSamples_[i] / 32768.0);
    }
    pulled_ += static_cast<double>(kPullBlock);
    blocks_.push_back(block);
}

// Maps a time on the timeline to the queue's index word. In a block starting at 512 with 100
// samples of sound, time 550.7 gives the word before plus 38, and time 700 gives plus 100, as the
// index stops where the sound does.
std::uint64_t OutputRenderer::indexWordAt(double time) const {
    for (const Block& block : blocks_) {
        if (time < block.start + static_cast<double>(kPullBlock)) {
            const double into = std::max(0.0, std::floor(time - block.start));
            return block.rendered.indexWordBefore +
                   std::min(static_cast<std::uint64_t>(into), static_cast<std::uint64_t>(block.rendered.sound));
        }
    }
    return blocks_.empty() ? passed_.indexWordAfter : blocks_.back().rendered.indexWordAfter;
}

void OutputRenderer::renderChunk() {
    static_assert(RenderedChunk::kFrames == kPullBlock, "the exact path renders one pull a chunk");
    // Comes before any pull, so a clear is noticed before new samples mix with the old.
    queue_.applyPosted();
    if (queue_.clearsApplied() != clears_) {
        // What the resampler still holds belongs to the dropped sound.
        clears_ = queue_.clearsApplied();
        restartTimeline();
    }
    // At equal rates, 100 ppm gives 1.0001: 256 frames then use up about 255.97 queue samples.
    const double ratio =
        deviceRate_ / kTransmitRate * (1.0 + ppm_.load(std::memory_order_relaxed) * 1e-6);
    float out[RenderedChunk::kFrames];
    if (ratio == 1.0) {
        // The device runs at the transmit rate and no correction is asked:
        // sample for sample.
        if (resampling_) {
            // What the resampler pulled ahead is skipped.
            resampling_ = false;
            if (!blocks_.empty()) {
                // Keeps the done state of the skipped blocks, which the next chunks must still
                // report. The timeline then jumps to the next sample to be pulled.
                passed_ = blocks_.back().rendered;
            }
            blocks_.clear();
            inputTime_ = pulled_;
        }
        pullBlock(out);
    } else {
        if (!resampling_) {
            src_reset(resampler_);
            resampling_ = true;
        }
        std::size_t done = 0;
        while (done < RenderedChunk::kFrames) {
            const long got = src_callback_read(resampler_, ratio,
                                               static_cast<long>(RenderedChunk::kFrames - done), out + done);
            if (got <= 0) {
                // A failed or empty read leaves silence, so a chunk still has its full length and
                // both rings stay in step.
                std::fill(out + done, out + RenderedChunk::kFrames, 0.0f);
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }

    // Where on the queue's timeline this chunk lies: frame f plays queue
    // sample f / ratio.
    const double start = inputTime_;
    const double end = ratio == 1.0 ? start + static_cast<double>(RenderedChunk::kFrames)
                                    : start + static_cast<double>(RenderedChunk::kFrames) / ratio;
    inputTime_ = end;
    RenderedChunk chunk;
    chunk.clears = clears_;
    chunk.indexWord = indexWordAt(start);
    chunk.samplesPerFrame = 1.0 / ratio;
    // At ratio 2 a chunk covers 128 queue samples; if the index moves by 100 of them, 200 frames
    // are sound.
    chunk.soundFrames = static_cast<double>(indexOfWord(indexWordAt(end)) - indexOfWord(chunk.indexWord)) * ratio;
    // Runs after both index lookups, which need these blocks. A block that reaches past the
    // chunk's end stays, so its done is not reported before its last sample is rendered.
    while (!blocks_.empty() && blocks_.front().start + static_cast<double>(kPullBlock) <= end) {
        passed_ = blocks_.front().rendered;
        blocks_.pop_front();
    }
    chunk.doneGeneration = passed_.doneGeneration;
    chunk.playing = passed_.playing;
    doneCarried_ = std::max(doneCarried_, chunk.doneGeneration);

    // The samples go in before their record, so whoever reads the record finds them there.
    // renderWhileWanted() has checked that both rings have room.
    frames_.write(out, RenderedChunk::kFrames);
    chunk.end = frames_.writePosition();
    chunks_.write(&chunk, 1);
}

} // namespace sstv::audio
