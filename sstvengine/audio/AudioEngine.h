// Everything the engine's entry points need from the sound side, behind one
// object: devices, the two receive sources (sound input and UDP stream) with
// gain, level and spectrum, the transmit queue with CW, tone and clock
// correction, the UDP link and the MP3 / WAV files. The entry points map onto
// these methods one to one.
//
// Threads: every method is for the control thread (the program's calls),
// except readInput(), which belongs to the decoder's thread. Keep one
// AudioEngine for the life of the process so the device list never changes;
// shutdown() stops it and it may be used again afterwards.
#pragma once

#include "audio/AudioBackend.h"
#include "audio/InputChain.h"
#include "audio/OutputPipeline.h"
#include "audio/OutputQueue.h"
#include "audio/SoundStore.h"
#include "audio/SpectrumAnalyser.h"
#include "audio/UdpAudioListener.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sstv::audio {

class AudioEngine {
public:
    static constexpr std::int64_t kDefaultStreamRate = 48000;
    static constexpr std::int64_t kMinStreamRate = 8000;
    static constexpr std::int64_t kMaxStreamRate = 192000;
    // Four seconds at the transmit rate: the device buffers 2 s and a sound
    // server may hold some more, so what is cut when the stream ends is
    // silence.
    static constexpr std::uint64_t kQuietBeforeSleep = 4 * 44100;

    // An output stream runs only while it has work: a transmission, CW or
    // the tone queued starts one, and once the queue has been quiet for
    // kQuietBeforeSleep (everything played, the device's buffer long since
    // holding only silence) the next status poll ends it. An idle station
    // wakes no sound thread for its output.
    //
    // silentSink keeps the transmit clock running in real time while no
    // output stream of backend can play, so queued sound still plays out and
    // the transmit and CW states come to their end (never keyed forever).
    // Any row of it must open. Null: a null backend on the real-time clock.
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend,
                         std::unique_ptr<AudioBackend> silentSink = nullptr);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioBackend& backend() { return *backend_; }

    // ---- devices (BuildSoundDeviceList, GetSoundDeviceInfo) ----
    const std::vector<AudioDeviceInfo>& devices() const { return backend_->devices(); }

    // ---- receiving ----
    // StartSoundInput: false (and nothing running) when the row names no
    // device or it fails to open. A device that fails to open stays chosen:
    // watchInput() tries it again.
    bool startSoundInput(std::int64_t inputRow);
    void stopSoundInput();
    // An input that stops delivering (its stream ended by itself, or no sound
    // came for kInputSilentSeconds, or longer than a few of its blocks) is
    // closed and the chosen device opened again every kInputRetrySeconds
    // until sound comes from it. Called by the status poll, on the thread that
    // starts and stops the input, with the time of the poll.
    static constexpr double kInputSilentSeconds = 3.0;
    static constexpr double kInputRetrySeconds = 3.0;
    struct InputWatch {
        bool lost = false;     // the chosen input delivers nothing (false while none is chosen)
        bool reopened = false; // its stream was opened again: a fresh stream of sound follows
    };
    InputWatch watchInput(std::chrono::steady_clock::time_point now);
    // SetInputGain: remembered per input row; rows naming no input are ignored.
    void setInputGain(std::int64_t inputRow, double gain);
    // SetAudioStreamingStatus: above 0 the decoder takes the UDP stream at
    // rate (outside kMinStreamRate..kMaxStreamRate: the last good rate,
    // first kDefaultStreamRate); 0 takes the sound input.
    void setStreamingStatus(std::int64_t receiverPlusOne, std::int64_t rate);
    bool streaming() const { return streaming_.load(std::memory_order_acquire); }
    // GetCurrentInputVolume, of the source the decoder takes.
    int currentInputVolume();
    // GetSstvSpectrum (see SpectrumAnalyser::compute).
    std::size_t spectrum(std::int64_t columns, double lowHz, double highHz, double minDb, double maxDb,
                         double* out);
    // Decoder's thread: up to n samples of the source the decoder takes,
    // oldest first, and their rate. 0 when nothing is waiting.
    std::size_t readInput(std::int16_t* out, std::size_t n, double& rate);

    // ---- transmitting ----
    // StartSoundOutput: false when the row names no device or it fails to
    // open. The stream is opened at once, so the answer is the device's own,
    // and sleeps again when it has had nothing to play for a while.
    bool startSoundOutput(std::int64_t outputRow, double volume);
    void stopSoundOutput();
    void setOutputVolume(double volume);
    // SstvStartTransmit without a buffer: picture is the modem's lead-in,
    // VIS and picture as one source.
    void startTransmit(std::unique_ptr<SampleSource> picture, double pauseSeconds);
    void stopTransmit();
    // FillSoundOutputFromCW: `length` characters of the NUL-terminated UTF-8
    // text, at toneHz and wpm (see CwSource for the ranges and timing).
    void queueCw(std::int64_t toneHz, std::int64_t wpm, std::int64_t length, const char* text);
    // SstvOutputToneFrequency; false when refused.
    bool setToneFrequency(double hz);
    // SetTransmitPPM; false when refused.
    bool setTransmitPpm(double ppm);
    // GetSstvSoundReport.
    struct SoundReport {
        bool outputUnusable = true;
        std::uint64_t outputBreaks = 0;
        // A break in sound that has played may still be found.
        bool outputJudging = false;
        std::uint64_t inputBreaks = 0;
        std::string outputProblem; // empty while a device plays
    };
    // When the device's stream stopped by itself (the device went away), the
    // silent sink takes the queue over first, so what is queued still ends.
    // When the chosen device's stream sleeps, it is opened to answer for the
    // device as it is now.
    SoundReport openOutputAndReport();
    // The report's input breaks alone: wakes nothing.
    std::uint64_t inputBreaks() const { return soundChain_.breaks() + streamChain_.breaks(); }
    // The status record's two transmit fields. Asking for done (the status
    // poll) is also when a quiet output stream is ended.
    std::uint32_t soundOutputIndexSinceImageStart() const;
    std::uint32_t soundOutputIsDone();
    // Whether an output stream (the device's or the silent sink's) pulls the
    // queue.
    bool outputAwake() const { return puller_ != Puller::None; }

    // ---- SDR link ----
    // CreateUdpAudioListener: replaces any listener; false when the port
    // cannot be bound (port 0 takes a free port, see udpListenerPort()).
    bool createUdpAudioListener(std::int64_t port, std::int64_t loopback);
    void closeUdpAudioListener();
    int udpListenerPort() const;
    const UdpAudioListener* udpListener() const { return listener_.get(); }
    // SendUdpCommand.
    bool sendUdpCommand(const char* bytes, std::int64_t length, std::int64_t port);

    // ---- files ----
    // LoadMp3ToBuffer: decodes the file a block at a time into a WAV file of
    // the engine's own and fills the descriptor (layout in SoundStore.h); on
    // failure it is zeroed and false returned. A sound loaded before and not
    // yet written is released first.
    bool loadMp3(const char* path, void* descriptor);
    // WriteSBFileToWaveFile: moves that file to path (or writes it again
    // there, from another file system); on failure false and no file at path.
    // Either way the sound is released: its descriptor lapses.
    bool writeWave(const void* descriptor, const char* path);

    // QuitSstvStuff: streams, listener and transmit queue stopped, kept
    // sounds forgotten.
    void shutdown();

private:
    enum class Puller { None, Device, Silent };

    bool hasOutputDevice() const;
    // The silence a device stream opened now plays before anything queued:
    // none when it takes over sound already queued, else the backend's.
    double settleSeconds() const;
    // Before something is queued: a device stream that has had nothing to
    // play holds seconds of silence ahead (its whole buffer), which the
    // sound would go out behind, with the transmitter keyed. It is ended;
    // wakeOutput opens it again with the sound as the first it is handed.
    void makeRoomAhead();
    // Something was queued: it is rendered from now on, and a stream pulls
    // it, the chosen device's (after settleSeconds of silence when it opens
    // now) or, when none is chosen or it fails to open, the silent sink's.
    void wakeOutput(double settleSeconds);
    // Ends whatever stream pulls the queue once it has been quiet long enough.
    void sleepWhenQuiet();
    // Ends whatever pulls, then opens the chosen device's stream, which
    // plays settleSeconds of silence first; false, with outputProblem_
    // saying why, when none is chosen or it fails to open.
    bool openDevice(double settleSeconds);
    // The silent sink pulls the queue when it has work and nothing else does.
    void pullSilentlyWhenBusy();
    void stopPulling();
    // Ends the device's stream, dropping the seconds of sound it holds.
    void silenceAtOnce();

    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioBackend> silentSink_;
    InputChain soundChain_;
    InputChain streamChain_;
    SpectrumAnalyser analyser_;
    OutputQueue queue_;
    OutputPipeline pipeline_;
    SoundStore sounds_;
    std::unique_ptr<UdpAudioListener> listener_;

    std::vector<double> inputGains_;
    std::int64_t inputRow_ = -1; // the chosen input device's row, -1 none
    bool inputOpen_ = false;     // its stream runs
    bool inputLost_ = false;     // it delivers nothing and is being tried again
    std::uint64_t inputReceived_ = 0; // the samples it had delivered at the last watch
    std::chrono::steady_clock::time_point inputHeardAt_{}; // when they last grew
    std::chrono::steady_clock::time_point inputRetryAt_{}; // when to open it again
    std::int64_t streamRate_ = kDefaultStreamRate;
    std::int64_t outputRow_ = -1; // the chosen output device's row, -1 none
    Puller puller_ = Puller::None;
    std::string outputProblem_; // why the device's stream does not play
    bool judgingAtLastPoll_ = false; // the queue was judging at the last status poll
    std::atomic<bool> streaming_{false};
};

} // namespace sstv::audio
