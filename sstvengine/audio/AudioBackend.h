// The sound system seen by the engine: a fixed list of devices, one input
// stream and one output stream at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sstv::audio {

// Receives an input stream, 16-bit mono.
class InputSink {
public:
    virtual ~InputSink() = default;
    // Called on the control thread before the stream starts, with its rate and
    // the longest the device may take between two deliveries (0: it delivers
    // as the sound comes).
    virtual void prepare(double rate, double blockSeconds) = 0;
    // Called on the stream's own thread: must not block, lock or allocate.
    virtual void consumeInput(const std::int16_t* samples, std::size_t n) = 0;
    // Called on the stream's own thread when the device lost input because it
    // was not read in time.
    virtual void noteOverrun() {}
};

// Produces the output stream, mono floats in [-1, 1].
class OutputSource {
public:
    virtual ~OutputSource() = default;
    // Called on the control thread before the stream starts, with the rate the
    // device runs at.
    virtual void prepare(double deviceRate) = 0;
    // Called on the stream's own thread: must not block, lock or allocate.
    virtual void render(float* out, std::size_t frames) = 0;
    // Called on the stream's own thread, before a render, when the device ran
    // out of samples since the last one and played a gap.
    virtual void noteUnderrun() {}
    // Called on the stream's own thread, before a render, when the device is
    // seen to have played a gap it did not report, at most `frames` frames
    // (at the device's rate) ago.
    virtual void noteGapSeenLate(std::size_t frames) { (void)frames; }
    // Called on the stream's own thread, before a render and before the gaps
    // noted with it: how many frames the device holds ahead of the block it
    // asks for, all of which play before it. Sound handed over has reached
    // the air once as many frames more have been handed after it. Devices
    // that never call it play what they are handed at once.
    virtual void noteDeviceDelay(std::size_t frames) { (void)frames; }
    // Called on the stream's own thread, before a render and the delays
    // noted with it: the steady clock's time (in seconds) the device's word
    // on its delay was given at. With it the source knows when what it hands
    // over reaches the air, not only once later blocks are asked for: a
    // sound server asks for half a second at a time.
    virtual void noteDeviceClock(double steadySeconds) { (void)steadySeconds; }
    // Called by a clock driven by hand (tests), before each render: returns
    // once whatever renders ahead of the device has caught up, as it would
    // on an idle machine. Real devices never call it.
    virtual void waitUntilRenderedAhead() {}
};

inline constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

struct AudioDeviceInfo {
    std::uint32_t id = 0; // position in the device list
    std::string name;
    std::uint32_t inputChannels = 0;  // 0: not an input
    std::uint32_t outputChannels = 0; // 0: not an output
    std::uint32_t inputRow = kNoRow;  // row among the inputs, or kNoRow
    std::uint32_t outputRow = kNoRow; // row among the outputs, or kNoRow
    bool variableGain = false;        // the input gain applies to it
    double defaultRate = 0.0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // The devices, enumerated once when the backend was made and unchanged
    // for its lifetime, so a row keeps naming the same device.
    virtual const std::vector<AudioDeviceInfo>& devices() const = 0;

    // Opens input row inputRow at the device's own rate, calls sink.prepare()
    // with it and starts feeding sink (which must outlive the stream). Stops
    // any input already running.
    // Returns the rate, or 0 when the row names no device or it fails to open.
    virtual double startInput(std::int64_t inputRow, InputSink& sink) = 0;
    virtual void stopInput() = 0;
    // Whether the running input stream ended by itself (its device or sound
    // server went away). False while it runs, and when none runs.
    virtual bool inputStopped() const { return false; }

    // Opens output row outputRow, calls source.prepare() with the device's
    // rate and starts pulling from it. Stops any output already running.
    // Returns false when the row names no device or it fails to open.
    virtual bool startOutput(std::int64_t outputRow, OutputSource& source) = 0;
    virtual void stopOutput() = 0;
    // Why no output stream plays: why the last startOutput failed, or that the
    // running stream stopped by itself (the device went away). Empty while it
    // plays, and when the backend cannot tell.
    virtual std::string outputProblem() const { return {}; }
    // How long after an output stream starts what it plays may still be
    // lost on the way (0: nothing is); sound is queued to play after it.
    virtual double outputSettleSeconds() const { return 0.0; }

    // The device index for an input or output row, or -1 when none.
    std::int64_t deviceForInputRow(std::int64_t row) const;
    std::int64_t deviceForOutputRow(std::int64_t row) const;
};

// A PortAudio backend when a sound system answers with at least one device,
// otherwise a null backend on a real-time clock.
std::unique_ptr<AudioBackend> makeDefaultAudioBackend();

// Fills in id, inputRow, outputRow and variableGain from the channel counts.
void numberDeviceRows(std::vector<AudioDeviceInfo>& devices);

} // namespace sstv::audio
