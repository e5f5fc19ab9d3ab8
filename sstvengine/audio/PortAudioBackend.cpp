#include "audio/PortAudioBackend.h"

#include "audio/DeviceDelay.h"
#include "audio/JackThreadStart.h"
#include "audio/SoundLibraryMessages.h"
#include "audio/OutputGapWatch.h"
#include "audio/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <portaudio.h>
#include <string>

namespace sstv::audio {

namespace {

constexpr unsigned long kFramesPerBuffer = 1024;
// The input is read in blocks of about a fifth of a second: the decoder is not in a hurry (the
// window shows its progress four times a second), and every block wakes the sound system's
// threads and ours, which is most of what listening costs. The device buffers three blocks, so a
// busy machine may leave the input thread waiting for a processor for 0.4 s before sound is lost.
constexpr unsigned long kInputFramesPerBuffer = 8192;
constexpr double kInputLatencySeconds = 0.6;
constexpr int kMaxChannels = 2;

// The input device's least buffer: a machine busy with other work may leave
// the sound thread waiting for a processor for a good part of it.
constexpr double kLeastLatencySeconds = 0.3;
// The output device's buffer. A transmission is known before it plays and is
// not a conversation, so its delay costs nothing, while whatever the device
// holds outlasts a stall of this process or of the sound server (a second
// and more on a loaded machine) without a gap on the air. Stopping never
// waits for it: the stream is aborted, which drops what the device holds.
// PortAudio sizes the ALSA buffer from this and its periods from
// kFramesPerBuffer.
constexpr double kOutputLatencySeconds = 2.0;

// PortAudio's text for an error, with the sound system's own words when it
// passed them on.
std::string errorText(PaError error) {
    std::string text = Pa_GetErrorText(error);
    if (error == paUnanticipatedHostError) {
        const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
        if (host != nullptr && host->errorText != nullptr && host->errorText[0] != '\0') {
            text += std::string(": ") + host->errorText;
        }
    }
    return text;
}

// Why a stream could not be opened, in words a user can act on. A device
// whose sound server has gone (or that was unplugged) is still listed, and
// PortAudio calls opening it an illegal combination of devices.
std::string openFailure(const std::string& device, PaError error) {
    switch (error) {
    case paBadIODeviceCombination:
    case paInvalidDevice:
    case paDeviceUnavailable:
        return device +
               " is not there: the sound server is not running, or the device was unplugged or is in use by "
               "another program";
    default:
        return device + ": " + errorText(error);
    }
}

// Mono when the device takes it, otherwise two channels.
int channelsFor(const PaStreamParameters& base, bool input, double rate) {
    PaStreamParameters parameters = base;
    parameters.channelCount = 1;
    const PortAudioLinesToLog toLog; // the device is opened to ask
    const PaError mono = input ? Pa_IsFormatSupported(&parameters, nullptr, rate)
                               : Pa_IsFormatSupported(nullptr, &parameters, rate);
    return mono == paFormatIsSupported ? 1 : kMaxChannels;
}

// How long the device says the block it asks for waits before it plays, or
// -1 when it does not say (a host that leaves the times at zero). Both times
// are on the device's clock, which need not be the steady one: only their
// difference is used.
double deviceDelay(const PaStreamCallbackTimeInfo* time) {
    if (time == nullptr || time->outputBufferDacTime <= 0.0 || time->currentTime <= 0.0) {
        return -1.0;
    }
    return time->outputBufferDacTime - time->currentTime;
}

} // namespace

struct PortAudioBackend::InputStream {
    PaStream* stream = nullptr;
    bool raised = false; // the stream's thread has been given its priority
    InputSink* sink = nullptr;
    int channels = 1;
    std::int16_t mono[kFramesPerBuffer] = {};

    static int callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags flags, void* self) {
        auto* me = static_cast<InputStream*>(self);
        if (!me->raised) {
            me->raised = true;
            raiseCurrentThreadPriority();
        }
        if ((flags & paInputOverflow) != 0) {
            me->sink->noteOverrun();
        }
        const auto* samples = static_cast<const std::int16_t*>(input);
        if (samples == nullptr) {
            return paContinue;
        }
        while (frames > 0) {
            const unsigned long chunk = std::min(frames, kFramesPerBuffer);
            if (me->channels == 1) {
                me->sink->consumeInput(samples, chunk);
            } else {
                // Both channels averaged: an interface that wires the radio
                // to either side is heard either way.
                for (unsigned long i = 0; i < chunk; ++i) {
                    me->mono[i] = static_cast<std::int16_t>(
                        (static_cast<int>(samples[2 * i]) + static_cast<int>(samples[2 * i + 1])) / 2);
                }
                me->sink->consumeInput(me->mono, chunk);
            }
            samples += chunk * me->channels;
            frames -= chunk;
        }
        return paContinue;
    }
};

struct PortAudioBackend::OutputStream {
    explicit OutputStream(double rate) : rate(rate), watch(rate) {}

    PaStream* stream = nullptr;
    bool raised = false; // the stream's thread has been given its priority
    std::string deviceName;
    OutputSource* source = nullptr;
    int channels = 1;
    double rate;
    std::uint64_t handed = 0; // frames handed to the device
    // The stream's buffer as PortAudio states it, for a host that leaves the
    // callback's times at zero.
    double latency = 0.0;
    OutputGapWatch watch;
    float mono[kFramesPerBuffer] = {};

    static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags flags, void* self) {
        auto* me = static_cast<OutputStream*>(self);
        if (!me->raised) {
            me->raised = true;
            raiseCurrentThreadPriority();
        }
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        const double delay = deviceDelay(time);
        std::size_t ahead = framesHeldAhead(delay, me->latency, me->rate);
        me->source->noteDeviceClock(now);
        // Told of a gap, the source knows how far the device has played now, not a block ago:
        // that tells a stall reported again as the device refills after it from a new one.
        me->source->noteDeviceDelay(ahead);
        if ((flags & paOutputUnderflow) != 0) {
            me->source->noteUnderrun();
            // The device starts again, and takes its time to, as a fresh stream does.
            me->watch.restart();
        } else if (const std::optional<double> reach = me->watch.gapBefore(now, me->handed, delay)) {
            me->source->noteGapSeenLate(static_cast<std::size_t>(*reach * me->rate));
        }
        me->handed += frames;
        auto* out = static_cast<float*>(output);
        while (frames > 0) {
            const unsigned long chunk = std::min(frames, kFramesPerBuffer);
            me->source->noteDeviceDelay(ahead);
            ahead += chunk;
            if (me->channels == 1) {
                me->source->render(out, chunk);
            } else {
                me->source->render(me->mono, chunk);
                for (unsigned long i = 0; i < chunk; ++i) {
                    out[2 * i] = me->mono[i];
                    out[2 * i + 1] = me->mono[i];
                }
            }
            out += chunk * me->channels;
            frames -= chunk;
        }
        return paContinue;
    }
};

PortAudioBackend::PortAudioBackend() = default;

std::unique_ptr<PortAudioBackend> PortAudioBackend::create() {
    quietSoundLibraries();
    guardJackThreadStarts();
    if (Pa_Initialize() != paNoError) {
        return nullptr;
    }
    std::unique_ptr<PortAudioBackend> backend(new PortAudioBackend());
    const int count = std::max(0, static_cast<int>(Pa_GetDeviceCount()));
    for (int index = 0; index < count; ++index) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
        if (info == nullptr) {
            continue;
        }
        AudioDeviceInfo device;
        device.name = info->name != nullptr ? info->name : "";
        device.inputChannels = static_cast<std::uint32_t>(std::max(0, info->maxInputChannels));
        device.outputChannels = static_cast<std::uint32_t>(std::max(0, info->maxOutputChannels));
        device.defaultRate = info->defaultSampleRate;
        backend->devices_.push_back(device);
        backend->paIndexes_.push_back(index);
    }
    numberDeviceRows(backend->devices_);
    return backend;
}

PortAudioBackend::~PortAudioBackend() {
    stopInput();
    stopOutput();
    Pa_Terminate();
}

double PortAudioBackend::startInput(std::int64_t inputRow, InputSink& sink) {
    stopInput();
    const std::int64_t device = deviceForInputRow(inputRow);
    if (device < 0) {
        return 0.0;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(paIndexes_[device]);
    if (info == nullptr) {
        return 0.0;
    }
    const double rate = info->defaultSampleRate;
    PaStreamParameters parameters{};
    parameters.device = paIndexes_[device];
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency =
        std::max({info->defaultHighInputLatency, kInputLatencySeconds, kLeastLatencySeconds});
    parameters.channelCount = channelsFor(parameters, true, rate);

    auto stream = std::make_unique<InputStream>();
    stream->sink = &sink;
    stream->channels = parameters.channelCount;
    PaError error = paNoError;
    {
        const PortAudioLinesToLog toLog;
        error = Pa_OpenStream(&stream->stream, &parameters, nullptr, rate, kInputFramesPerBuffer, paClipOff,
                              &InputStream::callback, stream.get());
        if (error == paNoError) {
            // The sound system may hand over input in blocks as long as its
            // buffer, not only in the blocks asked for.
            double blockSeconds = static_cast<double>(kInputFramesPerBuffer) / rate;
            if (const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream->stream); streamInfo != nullptr) {
                blockSeconds = std::max(blockSeconds, streamInfo->inputLatency);
            }
            sink.prepare(rate, blockSeconds);
            error = Pa_StartStream(stream->stream);
            if (error != paNoError) {
                Pa_CloseStream(stream->stream);
            }
        }
    }
    if (error != paNoError) {
        const std::string why = std::string(info->name) + ": " + Pa_GetErrorText(error);
        if (why != inputError_) {
            std::fprintf(stderr, "sound input %s\n", why.c_str());
            inputError_ = why;
        }
        return 0.0;
    }
    inputError_.clear();
    input_ = std::move(stream);
    return rate;
}

void PortAudioBackend::stopInput() {
    if (input_) {
        const PortAudioLinesToLog toLog; // a stream whose server has gone complains as it ends
        Pa_AbortStream(input_->stream);
        Pa_CloseStream(input_->stream);
        input_.reset();
    }
}

bool PortAudioBackend::inputStopped() const {
    return input_ && Pa_IsStreamActive(input_->stream) != 1;
}

bool PortAudioBackend::startOutput(std::int64_t outputRow, OutputSource& source) {
    stopOutput();
    const std::int64_t device = deviceForOutputRow(outputRow);
    if (device < 0) {
        outputError_ = "there is no sound output device in row " + std::to_string(outputRow);
        return false;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(paIndexes_[device]);
    if (info == nullptr) {
        outputError_ = devices_[device].name + " is no longer known to the sound system";
        return false;
    }
    PaStreamParameters parameters{};
    parameters.device = paIndexes_[device];
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = std::max(kOutputLatencySeconds, info->defaultHighOutputLatency);
    parameters.channelCount = 1;
    // The transmit rate when the device takes it, so no resampling is
    // needed; otherwise the device's own rate.
    double rate = 44100.0;
    parameters.channelCount = channelsFor(parameters, false, rate);
    if (PortAudioLinesToLog toLog; Pa_IsFormatSupported(nullptr, &parameters, rate) != paFormatIsSupported) {
        rate = info->defaultSampleRate;
        parameters.channelCount = channelsFor(parameters, false, rate);
    }

    auto stream = std::make_unique<OutputStream>(rate);
    stream->source = &source;
    stream->deviceName = devices_[device].name;
    stream->channels = parameters.channelCount;
    source.prepare(rate);
    PaError error = paNoError;
    {
        const PortAudioLinesToLog toLog;
        error = Pa_OpenStream(&stream->stream, nullptr, &parameters, rate, kFramesPerBuffer, paClipOff,
                              &OutputStream::callback, stream.get());
        if (error == paNoError) {
            if (const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream->stream); streamInfo != nullptr) {
                stream->latency = streamInfo->outputLatency;
            }
            error = Pa_StartStream(stream->stream);
            if (error != paNoError) {
                Pa_CloseStream(stream->stream);
            }
        }
    }
    if (error != paNoError) {
        outputError_ = openFailure(devices_[device].name, error);
        std::fprintf(stderr, "sound output %s: %s\n", devices_[device].name.c_str(), errorText(error).c_str());
        return false;
    }
    outputError_.clear();
    output_ = std::move(stream);
    outputRate_ = rate;
    return true;
}

std::string PortAudioBackend::outputProblem() const {
    if (!output_) {
        return outputError_.empty() ? "no sound output is open" : outputError_;
    }
    // A stream whose device went away ends by itself.
    if (Pa_IsStreamActive(output_->stream) != 1) {
        return output_->deviceName + " stopped playing";
    }
    return {};
}

double PortAudioBackend::outputLatency() const {
    return output_ ? output_->latency : 0.0;
}

void PortAudioBackend::stopOutput() {
    if (output_) {
        const PortAudioLinesToLog toLog;
        Pa_AbortStream(output_->stream);
        Pa_CloseStream(output_->stream);
        output_.reset();
        outputRate_ = 0.0;
    }
}

} // namespace sstv::audio
