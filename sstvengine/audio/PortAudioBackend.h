// The sound devices through PortAudio. The device list is read once, when
// the backend is made, and kept for its lifetime (PortAudio's own list only
// changes when it is initialised again), so a row keeps naming one device.
#pragma once

#include "audio/AudioBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace sstv::audio {

class PortAudioBackend final : public AudioBackend {
public:
    // Null when PortAudio cannot be initialised.
    static std::unique_ptr<PortAudioBackend> create();
    ~PortAudioBackend() override;
    PortAudioBackend(const PortAudioBackend&) = delete;
    PortAudioBackend& operator=(const PortAudioBackend&) = delete;

    const std::vector<AudioDeviceInfo>& devices() const override { return devices_; }
    double startInput(std::int64_t inputRow, InputSink& sink) override;
    void stopInput() override;
    bool inputStopped() const override;
    bool startOutput(std::int64_t outputRow, OutputSource& source) override;
    void stopOutput() override;
    std::string outputProblem() const override;
    // A sound server mixes a new stream in by rewriting what it had already
    // rendered ahead, which a monitor of its sink (a virtual cable to another
    // program) never hears again: up to the first 0.4 s of a fresh stream was
    // lost that way through a PulseAudio null sink. Longer would keep the
    // transmitter keyed for silence before CW or the tone (a picture's own
    // lead-in is half a second of silence).
    double outputSettleSeconds() const override { return 0.4; }

    double outputRate() const { return outputRate_; }
    // The running output stream's buffer as the sound system granted it, in
    // seconds (0 while none runs).
    double outputLatency() const;

private:
    struct InputStream;
    struct OutputStream;

    PortAudioBackend();

    std::vector<AudioDeviceInfo> devices_;
    std::vector<int> paIndexes_; // PortAudio's index of each device
    std::unique_ptr<InputStream> input_;
    std::unique_ptr<OutputStream> output_;
    double outputRate_ = 0.0;
    std::string outputError_; // why the last output failed to open
    // What the last failed input open printed, so that a device tried again
    // every few seconds says why once, not at every try.
    std::string inputError_;
};

} // namespace sstv::audio
