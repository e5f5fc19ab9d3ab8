#include "audio/OutputPipeline.h"

#include <algorithm>
#include <cmath>

namespace sstv::audio {

OutputPipeline::OutputPipeline(OutputQueue& queue) : queue_(queue), renderer_(queue) {}

void OutputPipeline::prepare(double deviceRate) {
    deviceRate_ = deviceRate > 0.0 && std::isfinite(deviceRate) ? deviceRate : kTransmitRate;
    if (renderer_.prepare(deviceRate_)) {
        forgetChunk();
    }
    // A tone cut off with the last stream would fade out on this one, after
    // its settling silence: a blip of tone long after the release.
    tone_ = ToneOscillator();
    tone_.setRate(deviceRate_);
    hold_ = 0;
    heard_ = false;
    // What the last stream held went with it: nothing more of that sound
    // will play, and the new stream is judged on its own.
    if (heldDone_ > 0) {
        publishQuiet();
        queue_.raiseDone(heldDone_);
        heldDone_ = 0;
    }
    deviceDelay_ = 0;
    watched_ = false;
    clocked_ = false;
    handed_ = 0;
    broke_ = false;
    queue_.publishJudging(false);
}

void OutputPipeline::reset() {
    renderer_.reset();
    forgetChunk();
    tone_ = ToneOscillator();
    tone_.setRate(deviceRate_);
    hold_ = 0;
    holdRequest_.store(0);
    heard_ = false;
    quietFrames_ = 0;
    seenGeneration_ = 0;
    deviceDelay_ = 0;
    watched_ = false;
    clocked_ = false;
    handed_ = 0;
    heldDone_ = 0;
    broke_ = false;
    queue_.publishJudging(false);
}

void OutputPipeline::raiseDoneOncePlayed(std::uint64_t handed) {
    if (heldDone_ == 0) {
        return;
    }
    if (handed >= heldDoneEnd_ + deviceDelay_) {
        // Whoever sees done must see the quiet counted from the end of the sound.
        publishQuiet();
        queue_.raiseDone(heldDone_);
        heldDone_ = 0;
    } else if (clocked_) {
        // The device's word is about the frame at handed_: the end goes out that much later.
        const double ahead = static_cast<double>(heldDoneEnd_) + static_cast<double>(deviceDelay_) -
                             static_cast<double>(handed_);
        queue_.raiseDoneAt(heldDone_, clock_ + ahead / deviceRate_);
    }
}

void OutputPipeline::forgetChunk() {
    haveChunk_ = false;
    readPosition_ = renderer_.frames().writePosition();
    sounding_ = false;
}

void OutputPipeline::publishQuiet() {
    queue_.publishQuiet(
        static_cast<std::uint64_t>(static_cast<double>(quietFrames_) * kTransmitRate / deviceRate_));
}

void OutputPipeline::setVolume(double volume) {
    if (std::isfinite(volume)) {
        volume_.store(std::clamp(volume, 0.0, 1.0), std::memory_order_relaxed);
    }
}

void OutputPipeline::countBreak(std::uint64_t at, std::uint64_t reached) {
    const auto oneStall = static_cast<std::uint64_t>(kOneStallSeconds * deviceRate_);
    if (broke_ && reached < brokeAt_ + oneStall) {
        return;
    }
    queue_.countBreak();
    broke_ = true;
    brokeAt_ = at;
}

void OutputPipeline::noteUnderrun() {
    if (hold_ > 0) {
        return; // only the stream's settling silence was late
    }
    if (sounding_ || tone_.sounding() || queue_.toneFrequency() > 0.0) {
        // Run dry, the device had played all it was handed: the gap began there. Refilling
        // its buffer after a stall, it plays nothing and stays where it was.
        countBreak(handed_, played());
    }
}

void OutputPipeline::noteGapSeenLate(std::size_t frames) {
    if (hold_ > 0) {
        return;
    }
    // Seen late, the gap may have hit the end of what played since.
    if (sounding_ || tone_.sounding() || queue_.toneFrequency() > 0.0 || (heard_ && quietFrames_ < frames)) {
        // The gap lies somewhere behind what the device has played by now; at the latest, there.
        countBreak(played(), played());
    }
}

std::size_t OutputPipeline::playRendered(float* out, std::size_t n, std::uint64_t clears,
                                         std::size_t offset) {
    std::size_t got = 0;
    while (got < n) {
        if (!haveChunk_) {
            if (renderer_.chunks().read(&chunk_, 1) == 0) {
                break;
            }
            haveChunk_ = true;
        }
        if (chunk_.clears < clears) {
            // Rendered before a stop or a new start: never to be heard.
            renderer_.frames().skipTo(chunk_.end);
            readPosition_ = chunk_.end;
            haveChunk_ = false;
            sounding_ = false;
            continue;
        }
        const std::size_t before = readPosition_ - (chunk_.end - RenderedChunk::kFrames);
        const std::size_t take = std::min(n - got, chunk_.end - readPosition_);
        renderer_.frames().read(out + got, take);
        readPosition_ += take;
        got += take;
        const std::size_t after = before + take;
        if (static_cast<double>(before) < chunk_.soundFrames) {
            heard_ = true;
            queue_.publishIndex(chunk_.indexWordAfter(after));
            const auto soundEnd = static_cast<std::size_t>(std::ceil(chunk_.soundFrames));
            quietFrames_ = after > soundEnd ? after - soundEnd : 0;
        } else {
            quietFrames_ += take;
        }
        sounding_ = chunk_.playing || static_cast<double>(after) < chunk_.soundFrames;
        if (readPosition_ == chunk_.end) {
            haveChunk_ = false;
            if (chunk_.doneGeneration > 0) {
                const std::uint64_t handed = handed_ + offset + got;
                heldDone_ = std::max(heldDone_, chunk_.doneGeneration);
                heldDoneEnd_ = handed - std::min(handed, quietFrames_);
                raiseDoneOncePlayed(handed);
            }
        }
    }
    return got;
}

void OutputPipeline::render(float* out, std::size_t frames) {
    const std::uint64_t clears = queue_.clearsPosted();
    if (const std::uint64_t posted = queue_.postedGeneration(); posted != seenGeneration_) {
        seenGeneration_ = posted;
        renderer_.wake();
    }
    raiseDoneOncePlayed(handed_);
    std::size_t done = 0;
    if (const std::uint64_t request = holdRequest_.exchange(0, std::memory_order_acquire); request > 0) {
        hold_ = static_cast<std::uint64_t>(
            std::llround(static_cast<double>(request) * deviceRate_ / kTransmitRate));
    }
    if (hold_ > 0) {
        done = static_cast<std::size_t>(std::min<std::uint64_t>(hold_, frames));
        std::fill(out, out + done, 0.0f);
        hold_ -= done;
        quietFrames_ = 0;
    }
    if (done < frames) {
        // The tone follows the transmit clock correction as the queued sound does.
        tone_.setRate(deviceRate_ * (1.0 + renderer_.ppm() * 1e-6));
        const double toneHz = queue_.toneFrequency();
        if (toneHz > 0.0 || tone_.sounding()) {
            // The tone holds the queue's place: what is rendered waits.
            tone_.render(out + done, frames - done, toneHz);
            heard_ = true;
            quietFrames_ = 0;
        } else {
            const std::size_t got = playRendered(out + done, frames - done, clears, done);
            if (done + got < frames) {
                std::fill(out + done + got, out + frames, 0.0f);
                if (sounding_) {
                    // The renderer fell behind: a gap went out.
                    countBreak(handed_ + done + got, handed_ + done + got);
                    sounding_ = false;
                }
                quietFrames_ += frames - done - got;
            }
        }
    }
    renderer_.wakeWhenLow();
    publishQuiet();
    handed_ += frames;
    // The gap watches judge until the sound's end has been on the air for
    // kJudgeSeconds; a device that says nothing of its delay has no watch.
    const auto judgeFrames = static_cast<std::uint64_t>(kJudgeSeconds * deviceRate_);
    queue_.publishJudging(watched_ && heard_ && quietFrames_ < deviceDelay_ + judgeFrames);

    const auto volume = static_cast<float>(volume_.load(std::memory_order_relaxed));
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] = std::clamp(out[i] * volume, -1.0f, 1.0f);
    }
}

} // namespace sstv::audio
