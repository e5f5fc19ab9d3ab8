#include "audio/AudioEngine.h"

#include "audio/CwSource.h"
#include "audio/Mp3Decoder.h"
#include "audio/NullAudioBackend.h"
#include "audio/UdpCommand.h"
#include "audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sstv::audio {

namespace {
constexpr const char* kNoneChosen = "no sound output device is chosen";
constexpr const char* kNoneFound = "no sound output device was found";
} // namespace

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, std::unique_ptr<AudioBackend> silentSink)
    : backend_(std::move(backend)), silentSink_(std::move(silentSink)), pipeline_(queue_) {
    if (!silentSink_) {
        silentSink_ = std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::RealTime);
    }
    std::size_t inputs = 0;
    for (const AudioDeviceInfo& device : backend_->devices()) {
        inputs += device.inputRow != kNoRow ? 1 : 0;
    }
    inputGains_.assign(inputs, 1.0);
    outputProblem_ = hasOutputDevice() ? kNoneChosen : kNoneFound;
    streamChain_.prepare(static_cast<double>(streamRate_));
}

AudioEngine::~AudioEngine() {
    shutdown();
}

void AudioEngine::stopPulling() {
    // The pipeline is prepared for, and pulled by, one stream at a time.
    if (puller_ == Puller::Device) {
        backend_->stopOutput();
    } else if (puller_ == Puller::Silent) {
        silentSink_->stopOutput();
    }
    puller_ = Puller::None;
}

bool AudioEngine::openDevice(double settleSeconds) {
    stopPulling();
    if (outputRow_ < 0) {
        outputProblem_ = hasOutputDevice() ? kNoneChosen : kNoneFound;
        return false;
    }
    pipeline_.holdFor(static_cast<std::uint64_t>(settleSeconds * kTransmitRate));
    if (backend_->startOutput(outputRow_, pipeline_)) {
        puller_ = Puller::Device;
        outputProblem_.clear();
        return true;
    }
    outputProblem_ = backend_->outputProblem();
    if (outputProblem_.empty()) {
        outputProblem_ =
            backend_->devices()[static_cast<std::size_t>(backend_->deviceForOutputRow(outputRow_))].name +
            " could not be opened";
    }
    pipeline_.holdFor(0);
    return false;
}

void AudioEngine::pullSilentlyWhenBusy() {
    // With no device stream to pull the queue (none chosen, or it failed to
    // open or went away) the silent sink does, so a transmission ends and
    // PTT is released.
    if (puller_ == Puller::None && queue_.hasWork() && silentSink_->startOutput(0, pipeline_)) {
        puller_ = Puller::Silent;
    }
}

double AudioEngine::settleSeconds() const {
    // A stream taking over sound already playing goes on at once.
    return queue_.hasWork() ? 0.0 : backend_->outputSettleSeconds();
}

void AudioEngine::makeRoomAhead() {
    if (puller_ == Puller::Device && !queue_.hasWork()) {
        stopPulling();
    }
}

void AudioEngine::wakeOutput(double settleSeconds) {
    // Rendered first, so that the fresh stream's first request finds it.
    pipeline_.renderQueued();
    if (puller_ == Puller::None && (outputRow_ < 0 || !openDevice(settleSeconds))) {
        pullSilentlyWhenBusy();
    }
}

void AudioEngine::sleepWhenQuiet() {
    // A stream still judging the sound it played stays up, or a gap in the
    // sound's last seconds would never be found; and it stays for a poll
    // more, so that whoever reads the breaks on seeing the judging end does
    // not wake the device again to ask.
    const bool judging = queue_.judging();
    if (puller_ != Puller::None && !queue_.hasWork() && queue_.quietSamples() >= kQuietBeforeSleep &&
        !judging && !judgingAtLastPoll_) {
        stopPulling();
    }
    judgingAtLastPoll_ = judging;
}

// ---- receiving ----

bool AudioEngine::startSoundInput(std::int64_t inputRow) {
    if (backend_->deviceForInputRow(inputRow) < 0) {
        return false;
    }
    stopSoundInput();
    soundChain_.setGain(inputGains_[static_cast<std::size_t>(inputRow)]);
    inputRow_ = inputRow;
    const auto now = std::chrono::steady_clock::now();
    inputOpen_ = backend_->startInput(inputRow, soundChain_) > 0.0;
    inputLost_ = !inputOpen_;
    inputReceived_ = soundChain_.receivedSamples();
    inputHeardAt_ = now;
    inputRetryAt_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kInputRetrySeconds));
    return inputOpen_;
}

void AudioEngine::stopSoundInput() {
    backend_->stopInput();
    inputRow_ = -1;
    inputOpen_ = false;
    inputLost_ = false;
}

AudioEngine::InputWatch AudioEngine::watchInput(std::chrono::steady_clock::time_point now) {
    InputWatch watch;
    if (inputRow_ < 0) {
        return watch;
    }
    const auto retryEvery = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kInputRetrySeconds));
    if (inputOpen_) {
        if (const std::uint64_t received = soundChain_.receivedSamples(); received != inputReceived_) {
            inputReceived_ = received;
            inputHeardAt_ = now;
            inputLost_ = false;
            return watch;
        }
        // A device may deliver in blocks as long as its buffer: silence is
        // judged against a few of them.
        const double silentFor = std::chrono::duration<double>(now - inputHeardAt_).count();
        if (!backend_->inputStopped() &&
            silentFor < std::max(kInputSilentSeconds, 4.0 * soundChain_.blockSeconds())) {
            watch.lost = inputLost_;
            return watch;
        }
        backend_->stopInput();
        inputOpen_ = false;
        inputLost_ = true;
        inputRetryAt_ = now; // a server back already answers at once
    }
    if (now >= inputRetryAt_) {
        inputRetryAt_ = now + retryEvery;
        if (backend_->startInput(inputRow_, soundChain_) > 0.0) {
            inputOpen_ = true;
            inputReceived_ = soundChain_.receivedSamples();
            inputHeardAt_ = now;
            watch.reopened = true;
        }
    }
    watch.lost = inputLost_;
    return watch;
}

void AudioEngine::setInputGain(std::int64_t inputRow, double gain) {
    if (inputRow < 0 || inputRow >= static_cast<std::int64_t>(inputGains_.size()) || !std::isfinite(gain)) {
        return;
    }
    inputGains_[static_cast<std::size_t>(inputRow)] = std::clamp(gain, 0.0, 1.0);
    if (inputRow == inputRow_) {
        soundChain_.setGain(gain);
    }
}

void AudioEngine::setStreamingStatus(std::int64_t receiverPlusOne, std::int64_t rate) {
    if (rate >= kMinStreamRate && rate <= kMaxStreamRate) {
        streamRate_ = rate;
    }
    const bool on = receiverPlusOne > 0;
    if (listener_) {
        listener_->setEnabled(false); // no datagram is being delivered from here on
    }
    if (on && (!streaming() || streamChain_.rate() != static_cast<double>(streamRate_))) {
        streamChain_.prepare(static_cast<double>(streamRate_));
    }
    streaming_.store(on, std::memory_order_release);
    if (listener_) {
        listener_->setEnabled(on);
    }
}

int AudioEngine::currentInputVolume() {
    return streaming() ? streamChain_.level() : soundChain_.level();
}

std::size_t AudioEngine::spectrum(std::int64_t columns, double lowHz, double highHz, double minDb,
                                  double maxDb, double* out) {
    const InputChain& chain = streaming() ? streamChain_ : soundChain_;
    return analyser_.compute(chain.history(), columns, lowHz, highHz, minDb, maxDb, out);
}

std::size_t AudioEngine::readInput(std::int16_t* out, std::size_t n, double& rate) {
    const bool fromStream = streaming();
    InputChain& active = fromStream ? streamChain_ : soundChain_;
    InputChain& idle = fromStream ? soundChain_ : streamChain_;
    // What the other source buffered is never decoded later as if current.
    idle.discardBuffered();
    rate = active.rate();
    return active.read(out, n);
}

// ---- transmitting ----

bool AudioEngine::startSoundOutput(std::int64_t outputRow, double volume) {
    pipeline_.setVolume(volume);
    if (backend_->deviceForOutputRow(outputRow) < 0) {
        return false; // whatever runs keeps running
    }
    outputRow_ = outputRow;
    const bool opened = openDevice(settleSeconds());
    pullSilentlyWhenBusy();
    return opened;
}

void AudioEngine::stopSoundOutput() {
    if (puller_ == Puller::Device) {
        stopPulling();
    }
    outputRow_ = -1;
    outputProblem_ = hasOutputDevice() ? kNoneChosen : kNoneFound;
    pullSilentlyWhenBusy();
}

bool AudioEngine::hasOutputDevice() const {
    return std::any_of(backend_->devices().begin(), backend_->devices().end(),
                       [](const AudioDeviceInfo& device) { return device.outputRow != kNoRow; });
}

AudioEngine::SoundReport AudioEngine::openOutputAndReport() {
    if (puller_ == Puller::Device) {
        if (std::string problem = backend_->outputProblem(); !problem.empty()) {
            stopPulling();
            outputProblem_ = std::move(problem);
            pullSilentlyWhenBusy();
        }
    } else if (puller_ == Puller::None && outputRow_ >= 0) {
        openDevice(settleSeconds());
    }
    SoundReport report;
    report.outputUnusable = puller_ != Puller::Device;
    report.outputProblem = report.outputUnusable ? outputProblem_ : std::string();
    const OutputQueue::JudgedBreaks judged = queue_.judgedBreaks();
    report.outputBreaks = judged.breaks;
    report.outputJudging = puller_ == Puller::Device && judged.judging;
    report.inputBreaks = inputBreaks();
    return report;
}

void AudioEngine::setOutputVolume(double volume) {
    pipeline_.setVolume(volume);
}

void AudioEngine::startTransmit(std::unique_ptr<SampleSource> picture, double pauseSeconds) {
    // What the device holds of an earlier transmission goes with its stream:
    // a new start plays at once.
    if (puller_ == Puller::Device) {
        stopPulling();
    }
    queue_.startTransmit(std::move(picture), pauseSeconds);
    // The picture's own lead-in, half a second of silence, is what a fresh
    // stream's first moments may lose.
    wakeOutput(0.0);
}

void AudioEngine::stopTransmit() {
    queue_.stop();
    silenceAtOnce();
}

void AudioEngine::silenceAtOnce() {
    // The device holds seconds of sound ahead: played out, a stopped
    // transmission or tone would go on on the air that long. Ending the
    // stream aborts it, which drops what it holds; the next sound queued (or
    // the next report) opens it again.
    if (puller_ == Puller::Device) {
        stopPulling();
    }
}

void AudioEngine::queueCw(std::int64_t toneHz, std::int64_t wpm, std::int64_t length, const char* text) {
    const std::string_view characters = utf8Prefix(text, length);
    CwSettings settings;
    settings.toneHz = static_cast<double>(toneHz);
    settings.wordsPerMinute = static_cast<double>(wpm);
    // An empty text still goes in the queue: it clears "done" until what is
    // ahead of it has played, as any CW call does.
    makeRoomAhead();
    const double settle = settleSeconds();
    queue_.append(characters.empty() ? nullptr : std::make_unique<CwSource>(characters, settings));
    wakeOutput(settle);
}

bool AudioEngine::setToneFrequency(double hz) {
    if (!std::isfinite(hz) || hz <= 0.0) {
        const bool wasOn = queue_.toneFrequency() > 0.0;
        const bool set = queue_.setTone(hz);
        if (set && wasOn) {
            silenceAtOnce();
            // Sound queued behind the tone plays on. Otherwise the device
            // stays closed until there is something to play: a stream opened
            // at once kept the sound server from dropping what it had taken
            // of the tone, which went on for a second after the release.
            if (queue_.hasWork()) {
                wakeOutput(0.0);
            }
        }
        return set;
    }
    makeRoomAhead();
    const double settle = settleSeconds();
    const bool set = queue_.setTone(hz);
    wakeOutput(settle);
    return set;
}

bool AudioEngine::setTransmitPpm(double ppm) {
    return pipeline_.setPpm(ppm);
}

std::uint32_t AudioEngine::soundOutputIndexSinceImageStart() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(queue_.indexSinceImageStart(), 0xFFFFFFFFu));
}

std::uint32_t AudioEngine::soundOutputIsDone() {
    // The status poll is a good moment to free played sources and to let a
    // quiet output stream sleep.
    queue_.collectFinished();
    sleepWhenQuiet();
    return queue_.isDone() ? 1 : 0;
}

// ---- SDR link ----

bool AudioEngine::createUdpAudioListener(std::int64_t port, std::int64_t loopback) {
    listener_.reset(); // frees the port before binding it again
    if (port < 0 || port > 65535) {
        return false;
    }
    listener_ = UdpAudioListener::create(static_cast<int>(port), loopback != 0, streamChain_);
    if (!listener_) {
        std::fprintf(stderr, "UDP audio: cannot listen on port %lld\n", static_cast<long long>(port));
        return false;
    }
    listener_->setEnabled(streaming());
    return true;
}

void AudioEngine::closeUdpAudioListener() {
    listener_.reset();
}

int AudioEngine::udpListenerPort() const {
    return listener_ ? listener_->port() : 0;
}

bool AudioEngine::sendUdpCommand(const char* bytes, std::int64_t length, std::int64_t port) {
    return audio::sendUdpCommand(bytes, length, port);
}

// ---- files ----

namespace {

// A new empty file of the engine's own in the temporary folder, readable by
// this user alone; empty when none can be made.
std::string newKeptSoundFile() {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(failed);
    if (failed) {
        return {};
    }
    std::string pattern = (folder / "sstvengine-sound-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return pattern;
}

// The kept sound's samples written again, a block at a time, as the WAV file
// at path: for a path on another file system than the kept file.
bool copyKeptSound(const KeptSound& sound, const std::string& path, std::string* error) {
    MonoWaveWriter writer(path, sound.rate);
    std::FILE* in = std::fopen(sound.file.c_str(), "rb");
    if (in == nullptr || std::fseek(in, 44, SEEK_SET) != 0) {
        if (in != nullptr) {
            std::fclose(in);
        }
        writer.append(nullptr, 0, 0);
        return writer.finish(error);
    }
    std::vector<std::int16_t> block(65536);
    std::uint64_t left = sound.frames;
    while (left > 0) {
        const std::size_t n = std::fread(
            block.data(), 2, static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size())), in);
        if (n == 0) {
            break;
        }
        // The kept file holds little-endian samples, as this machine does.
        if (!writer.append(block.data(), n, 1)) {
            break;
        }
        left -= n;
    }
    std::fclose(in);
    if (left > 0) {
        writer.append(nullptr, 0, 0); // cut short: refused rather than written in part
    }
    return writer.finish(error);
}

} // namespace

bool AudioEngine::loadMp3(const char* path, void* descriptor) {
    if (descriptor == nullptr) {
        return false;
    }
    clearSoundDescriptor(descriptor);
    if (path == nullptr) {
        return false;
    }
    // An earlier sound never written out goes before this one is decoded.
    sounds_.clear();
    const auto fail = [](const std::string& why) {
        std::fprintf(stderr, "MP3: %s\n", why.c_str());
        return false;
    };
    // Decoded a block at a time into a file of the engine's own: hours of
    // sound take the disk they need, never more than a block of memory.
    Mp3Stream stream(path);
    std::vector<std::int16_t> block;
    if (!stream.next(block)) {
        return fail(stream.ok() ? std::string("no MP3 audio in ") + path : stream.error());
    }
    // Judged by the length the first frames promise before the rest is
    // decoded: a WAV file's sizes count at most this much.
    if (stream.promisedFrames() > MonoWaveWriter::kMostFrames) {
        return fail("MP3 too long for a WAV file: " + std::to_string(stream.promisedFrames()) + " frames");
    }
    auto sound = std::make_unique<KeptSound>();
    sound->file = newKeptSoundFile();
    if (sound->file.empty()) {
        return fail("no temporary file for the decoded sound");
    }
    sound->rate = stream.rate();
    sound->channels = stream.channels();
    MonoWaveWriter writer(sound->file, sound->rate, false);
    do {
        if (!writer.append(block.data(), block.size() / sound->channels, sound->channels)) {
            break;
        }
    } while (stream.next(block));
    std::string error;
    if (!writer.finish(&error)) {
        return fail(error);
    }
    if (!stream.ok()) {
        return fail(stream.error());
    }
    sound->frames = writer.frames();
    sounds_.add(std::move(sound), descriptor);
    return true;
}

bool AudioEngine::writeWave(const void* descriptor, const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Written once: the sound is released as soon as this call is done with it.
    const std::unique_ptr<KeptSound> sound = sounds_.take(descriptor);
    if (!sound) {
        removeStaleFile(path); // no stale file from an earlier call may pass for this one
        return false;
    }
    // The kept file is the WAV file already: moved into place whole, or
    // written again a block at a time where it cannot be moved.
    struct stat target {};
    const bool folder = ::stat(path, &target) == 0 && S_ISDIR(target.st_mode);
    if (!folder && std::rename(sound->file.c_str(), path) == 0) {
        sound->file.clear();
        ::chmod(path, 0644); // readable as any written file is
        return true;
    }
    std::string error;
    if (!copyKeptSound(*sound, path, &error)) {
        std::fprintf(stderr, "WAV: %s\n", error.c_str());
        return false;
    }
    return true;
}

void AudioEngine::shutdown() {
    closeUdpAudioListener();
    stopSoundInput();
    queue_.stop();
    stopPulling();
    outputRow_ = -1;
    outputProblem_ = hasOutputDevice() ? kNoneChosen : kNoneFound;
    pipeline_.reset(); // no stream plays any more
    sounds_.clear();
    streaming_.store(false);
}

} // namespace sstv::audio
