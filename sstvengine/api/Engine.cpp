#include "api/Engine.h"

#include "api/RecordWriter.h"
#include "audio/UdpCommand.h"
#include "modem/ModeTable.h"
#include "modem/Modulator.h"
#include "modem/TransmissionRenderer.h"
#include "sstvengine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace sstv::api {
namespace {

// A finished picture waits this long for the program to take it (it polls
// every 250 ms) before an audio file's decoding goes on without it.
constexpr auto kHoldForProgram = std::chrono::seconds(1);

// With no live sound waiting, the decoding thread looks again after this
// long. Sound arrives in blocks of about a fifth of a second and the ring
// holds seconds of it; the program looks at the decoder's progress four
// times a second. Each look is a wake-up of this thread, which is what an
// idle station's listening mostly costs, so it looks about once a block.
constexpr auto kLiveIdleWait = std::chrono::milliseconds(200);

BitmapView makeView(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    BitmapView v{static_cast<uint8_t*>(const_cast<void*>(row0)), bytesPerRow, bytesPerPixel,
                 SSTV_BITMAP_HEIGHT};
    return v.valid() ? v : BitmapView{};
}

// The lead-in, VIS header and picture for the transmit queue, rendered whole
// before they are queued: the transmission is known in full before it starts,
// so the sound output's thread only copies samples and a busy processor
// cannot make it late. (Martin M1 is 5 million samples, 10 MB, made in a
// small fraction of its 114 s.)
std::unique_ptr<audio::SampleSource> renderedPicture(const ModeSpec& mode, const BitmapView& picture) {
    TransmissionRenderer renderer(mode, picture);
    std::vector<int16_t> samples(static_cast<size_t>(renderer.totalSamples()));
    samples.resize(renderer.render(samples.data(), samples.size()));
    return std::make_unique<audio::BufferSource>(std::move(samples));
}

// The length of the longest prefix of `text` of at most `max` bytes that
// ends on a character boundary of UTF-8.
size_t utf8Cut(std::string_view text, size_t max) {
    if (text.size() <= max)
        return text.size();
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

Engine::~Engine() {
    quit();
}

std::unique_lock<std::mutex> Engine::controlLock() {
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
    return lock;
}

void Engine::startThreads() {
    auto lock = controlLock();
    if (worker_.joinable())
        return;
    quitting_ = false;
    worker_ = std::thread([this] { run(); });
}

void Engine::quit() {
    std::thread worker;
    {
        auto lock = controlLock();
        quitting_ = true;
        worker = std::move(worker_);
    }
    const bool wasRunning = worker.joinable();
    wake_.notify_all();
    if (wasRunning)
        worker.join();
    std::unique_ptr<audio::AudioEngine> sound;
    {
        auto lock = controlLock();
        if (wasRunning) {
            releaseJob();
            decoder_.stop();
            receive_ = {};
            transmit_ = {};
        }
        sound = std::move(audio_);
        liveRate_ = 0;
        liveRestart_ = false;
    }
    // Streams, listener and queue stop outside the lock: their threads never
    // take it, but joining them may take a while.
    sound.reset();
}

bool Engine::holdingForProgram(std::unique_lock<std::mutex>& lock) {
    const uint32_t state = decoder_.status().state;
    if (state != SSTV_DECODE_FINISHED && state != SSTV_DECODE_NOISE_ABORT) {
        holding_ = false;
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!holding_) {
        holding_ = true;
        holdSince_ = now;
    }
    if (now - holdSince_ >= kHoldForProgram)
        return false;
    wake_.wait_until(lock, holdSince_ + kHoldForProgram);
    return true;
}

void Engine::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quitting_) {
        if (jobActive_) {
            // The file has the decoder to itself.
            discardLiveInput();
            if (jobFresh_) {
                jobFresh_ = false;
                holding_ = false;
                decoder_.newStream(jobRate_, receive_);
                if (jobStartKind_ == 1)
                    decoder_.startManual(static_cast<int>(decoder_.status().modeIndex));
                liveRestart_ = true; // live sound resumes afterwards as a stream of its own
            }
            // A picture that just finished is the program's to take first.
            if (holdingForProgram(lock))
                continue;
            if (job_.empty() && !jobComplete_) {
                // The file's next block has not come yet: its arrival wakes the thread, and live
                // sound is discarded meanwhile.
                wake_.wait_for(lock, kLiveIdleWait);
                continue;
            }
            decodeJobChunk();
        } else if (!decodeLiveInput()) {
            // Nothing waiting. A new job, a control call or the sound side
            // coming up wakes the thread at once.
            if (audio_)
                wake_.wait_for(lock, kLiveIdleWait);
            else
                wake_.wait(lock);
            continue;
        }
        if (waiting_.load(std::memory_order_acquire) > 0) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
    }
}

void Engine::decodeJobChunk() {
    if (!job_.empty()) {
        const SampleBlock& block = job_.front();
        const size_t n = std::min(kChunk, block.size() - jobPos_);
        decoder_.process(block.data() + jobPos_, n, receive_);
        jobPos_ += n;
        jobHeld_ -= n;
        if (decodeBlockInPtr_ < UINT32_MAX)
            decodeBlockInPtr_ += static_cast<uint32_t>(n);
        if (jobPos_ >= block.size()) {
            // Each block's memory goes as soon as it is decoded: the job holds only what is to come.
            job_.pop_front();
            jobPos_ = 0;
        }
    }
    if (job_.empty() && jobComplete_) {
        decoder_.endOfInput(receive_);
        releaseJob();
    }
}

void Engine::beginJob(uint64_t total, int64_t startKind, int64_t rate, SampleBlock first) {
    // A new file replaces one still being decoded: the earlier stream ends
    // there (a picture in progress keeps the lines it has).
    job_.clear();
    jobPos_ = 0;
    jobHeld_ = first.size();
    jobToCome_ = total - first.size();
    jobComplete_ = jobToCome_ == 0;
    if (!first.empty())
        job_.push_back(std::move(first));
    jobRate_ = static_cast<int>(rate);
    jobStartKind_ = startKind;
    jobFresh_ = true;
    jobActive_ = true;
    decodeBlockLength_ = static_cast<uint32_t>(total);
    decodeBlockInPtr_ = 0;
    if (total == 0) {
        // Nothing to decode: the stream still starts and ends.
        decoder_.newStream(jobRate_, receive_);
        if (startKind == 1)
            decoder_.startManual(static_cast<int>(decoder_.status().modeIndex));
        decoder_.endOfInput(receive_);
        releaseJob();
    }
}

void Engine::releaseJob() {
    // The blocks' memory goes back to the system now, not with the next file.
    std::deque<SampleBlock>().swap(job_);
    jobPos_ = 0;
    jobHeld_ = 0;
    jobToCome_ = 0;
    jobComplete_ = true;
    jobActive_ = false;
    decodeBlockLength_ = 0;
}

bool Engine::decodeLiveInput() {
    if (!audio_)
        return false;
    double rate = 0.0;
    const size_t n = audio_->readInput(live_.data(), live_.size(), rate);
    if (n == 0)
        return false;
    if (!(rate >= FmDemodulator::kMinRate && rate <= FmDemodulator::kMaxRate)) {
        // A rate the decoder cannot take: the sound is dropped, said once.
        if (rate != refusedRate_)
            std::fprintf(stderr, "live sound at %.0f Hz cannot be decoded (8000 to 96000 Hz)\n", rate);
        refusedRate_ = rate;
        return true;
    }
    refusedRate_ = 0.0;
    const int r = static_cast<int>(std::lround(rate));
    if (liveRestart_ || r != liveRate_) {
        decoder_.newStream(r, receive_);
        liveRate_ = r;
        liveRestart_ = false;
    }
    decoder_.process(live_.data(), n, receive_);
    return true;
}

void Engine::discardLiveInput() {
    if (!audio_)
        return;
    double rate = 0.0;
    while (audio_->readInput(live_.data(), live_.size(), rate) == live_.size()) {
    }
}

void Engine::fillStatus(uint8_t* b) {
    // Done first: once it reads 1 the index no longer moves, so the two
    // agree. The poll is also when played transmit sound is freed.
    uint32_t outputDone = 0;
    uint32_t outputIndex = 0;
    uint32_t inputBreaks = 0;
    if (audio_) {
        outputDone = audio_->soundOutputIsDone();
        outputIndex = audio_->soundOutputIndexSinceImageStart();
        inputBreaks = static_cast<uint32_t>(audio_->inputBreaks()); // a running count: may wrap
    }
    auto lock = controlLock();
    // The poll watches the sound input, under the lock: a device opened
    // again changes the source the decoding thread reads.
    uint32_t inputLost = 0;
    if (audio_) {
        const audio::AudioEngine::InputWatch watch = audio_->watchInput(std::chrono::steady_clock::now());
        liveRestart_ = liveRestart_ || watch.reopened;
        inputLost = watch.lost && !audio_->streaming() ? 1 : 0;
    }
    const DecodeStatus& s = decoder_.status();
    std::memset(b, 0, SSTV_STATUS_BLOCK_BYTES);
    putU32(b, SSTV_STATUS_NUM_LINES_RECEIVED, s.numLinesReceived);
    putU32(b, SSTV_STATUS_VIS_CODE, s.visCode);
    putU32(b, SSTV_STATUS_MODE_INDEX, s.modeIndex);
    putU32(b, SSTV_STATUS_DECODE_STATE, s.state);
    putU32(b, SSTV_STATUS_REQUIRED_THRESHOLD, s.requiredThreshold);
    putU32(b, SSTV_STATUS_MIN_DETECTED_STD_DEV, s.minDetectedStdDev);
    putU32(b, SSTV_STATUS_MIN_DISPLAY_STD, s.minDisplayStd);
    putU32(b, SSTV_STATUS_SOUND_INPUT_BREAKS, inputBreaks);
    putF64(b, SSTV_STATUS_SKEW, s.skew);
    putF64(b, SSTV_STATUS_OFFSET_MS, s.offsetMs);
    putF64(b, SSTV_STATUS_USED_FREQ_OFFSET, s.usedFreqOffset);
    putU32(b, SSTV_STATUS_AUTO_SKEW_ON, s.autoSkewOn);
    putU32(b, SSTV_STATUS_NUM_VIS_MODES, s.numVisModes);
    putU32(b, SSTV_STATUS_START_NEW_IMAGE, s.startNewImage);
    putF64(b, SSTV_STATUS_AUTO_SKEW_VALUE, s.autoSkewValue);
    putU32(b, SSTV_STATUS_DID_IGNORE_VIS_MODE, s.didIgnoreVisMode);
    putU32(b, SSTV_STATUS_DECODE_BLOCK_LENGTH, decodeBlockLength_);
    putU32(b, SSTV_STATUS_DECODE_BLOCK_IN_PTR, decodeBlockInPtr_);
    putU32(b, SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START, outputIndex);
    putU32(b, SSTV_STATUS_SOUND_OUTPUT_IS_DONE, outputDone);
    putU32(b, SSTV_STATUS_AUTO_OFFSET_ON, s.autoOffsetOn);
    putF64(b, SSTV_STATUS_AUTO_OFFSET_VALUE, s.autoOffsetValue);
    putF64(b, SSTV_STATUS_FIGURE_OF_MERIT, s.figureOfMerit);
    putU32(b, SSTV_STATUS_SOUND_INPUT_LOST, inputLost);
}

bool Engine::fillModeInfo(int32_t index, uint8_t* b) const {
    const auto modes = modeTable();
    if (index < 0 || static_cast<size_t>(index) >= modes.size())
        return false;
    const ModeSpec& m = modes[static_cast<size_t>(index)];
    std::memset(b, 0, SSTV_MODE_BLOCK_BYTES);
    putU32(b, SSTV_MODE_VIS_CODE, static_cast<uint32_t>(m.visCode));
    putU32(b, SSTV_MODE_NUM_LINES, static_cast<uint32_t>(m.height));
    putF64(b, SSTV_MODE_LINE_TIME_MS, m.reportedLineMs);
    putU32(b, SSTV_MODE_PIXELS_PER_LINE, static_cast<uint32_t>(m.width));
    std::memcpy(b + SSTV_MODE_NAME, m.name.data(),
                std::min<size_t>(m.name.size(), SSTV_MODE_BLOCK_BYTES - SSTV_MODE_NAME - 1));
    return true;
}

void Engine::acknowledgeNewImage() {
    auto lock = controlLock();
    decoder_.acknowledgeNewImage();
}

int16_t* Engine::decodeBlockBuffer(int64_t count) {
    SampleBlock earlier;
    {
        auto lock = controlLock();
        earlier.swap(handedOut_);
    }
    // Freed before the new one is made, so that two never exist at once.
    SampleBlock().swap(earlier);
    // At most what decodeBlock takes.
    if (count <= 0 || count > static_cast<int64_t>(UINT32_MAX))
        return nullptr;
    SampleBlock block(static_cast<size_t>(count));
    int16_t* const address = block.data();
    auto lock = controlLock();
    handedOut_ = std::move(block);
    return address;
}

Engine::SampleBlock Engine::takeHandedOutBlock(const int16_t* samples) {
    SampleBlock block;
    auto lock = controlLock();
    if (samples != nullptr && samples == handedOut_.data())
        block.swap(handedOut_);
    return block;
}

int64_t Engine::decodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate) {
    // The handed-out block comes back with this call, whether it is taken or
    // refused; any other address is the caller's, to be copied.
    SampleBlock block = takeHandedOutBlock(samples);
    const bool handedOut = !block.empty();
    if (rate < FmDemodulator::kMinRate || rate > FmDemodulator::kMaxRate || count < 0)
        return -1;
    if (count > 0 && samples == nullptr)
        return -1;
    // At most what the status record can count.
    if (count > static_cast<int64_t>(UINT32_MAX))
        return -1;
    if (!handedOut)
        block.assign(samples, samples + count);
    else if (static_cast<size_t>(count) > block.size())
        return -1;
    else
        block.resize(static_cast<size_t>(count)); // never grows, so never moves or copies
    {
        auto lock = controlLock();
        if (!worker_.joinable())
            return -1;
        beginJob(static_cast<uint64_t>(count), startKind, rate, std::move(block));
    }
    wake_.notify_all();
    return count;
}

int64_t Engine::decodeBlockBegin(int64_t total, int64_t startKind, int64_t rate) {
    if (rate < FmDemodulator::kMinRate || rate > FmDemodulator::kMaxRate || total < 0)
        return -1;
    // At most what the status record can count.
    if (total > static_cast<int64_t>(UINT32_MAX))
        return -1;
    {
        auto lock = controlLock();
        if (!worker_.joinable())
            return -1;
        beginJob(static_cast<uint64_t>(total), startKind, rate, {});
    }
    wake_.notify_all();
    return total;
}

int64_t Engine::decodeNextBlock(int64_t count, const int16_t* samples, bool last) {
    if (count < 0 || (count > 0 && samples == nullptr))
        return -1;
    const auto n = static_cast<uint64_t>(count);
    const auto wanted = [&]() -> int64_t {
        if (!worker_.joinable() || !jobActive_ || jobComplete_ || n > jobToCome_)
            return -1;
        if (jobHeld_ > 0 && jobHeld_ + n > SSTV_DECODE_QUEUE_SAMPLES)
            return 0;
        return count;
    };
    {
        auto lock = controlLock();
        if (const int64_t answer = wanted(); answer <= 0 && !(answer == 0 && count == 0 && last))
            return answer;
    }
    // Copied outside the lock, so the decoding thread is not held up by it.
    // Only the caller adds blocks, so the room seen above is still there; the
    // job may have ended meanwhile (a stop, the engine quitting).
    SampleBlock block(samples, samples + count);
    {
        auto lock = controlLock();
        if (wanted() < 0)
            return -1;
        jobHeld_ += n;
        jobToCome_ -= n;
        jobComplete_ = last || jobToCome_ == 0;
        if (!block.empty())
            job_.push_back(std::move(block));
    }
    wake_.notify_all();
    return count;
}

void Engine::startDecode(int64_t mode) {
    auto lock = controlLock();
    if (mode >= 0 && mode < static_cast<int64_t>(modeTable().size()))
        decoder_.startManual(static_cast<int>(mode));
}

void Engine::stopDecode() {
    {
        auto lock = controlLock();
        decoder_.stop();
        // An audio file ends with its picture: the rest of it is not decoded.
        if (jobActive_)
            releaseJob();
    }
    wake_.notify_all();
}

void Engine::changeMode(int64_t mode) {
    auto lock = controlLock();
    if (mode >= 0 && mode < static_cast<int64_t>(modeTable().size()))
        decoder_.changeMode(static_cast<int>(mode));
}

void Engine::setDecodeState(int64_t state) {
    {
        auto lock = controlLock();
        if (state == SSTV_DECODE_IDLE)
            decoder_.setState(SSTV_DECODE_IDLE);
    }
    wake_.notify_all();
}

void Engine::setAutoMode(bool on) {
    auto lock = controlLock();
    decoder_.setAutoMode(on);
}

void Engine::setAutoReceive(bool on) {
    auto lock = controlLock();
    decoder_.setAutoReceive(on);
}

void Engine::setDecoding(bool on) {
    auto lock = controlLock();
    decoder_.setDecoding(on);
}

void Engine::setSkew(double skew) {
    auto lock = controlLock();
    decoder_.setSkew(skew);
}

void Engine::setOffset(double ms) {
    auto lock = controlLock();
    decoder_.setOffsetMs(ms);
}

void Engine::setThreshold(int64_t threshold) {
    auto lock = controlLock();
    decoder_.setThreshold(static_cast<int>(std::clamp<int64_t>(threshold, 0, 3000)));
}

void Engine::setAutoSkew(bool on) {
    auto lock = controlLock();
    decoder_.setAutoSkew(on);
}

void Engine::setAutoOffset(bool on) {
    auto lock = controlLock();
    decoder_.setAutoOffset(on);
}

void Engine::setGreyscale(bool on) {
    auto lock = controlLock();
    decoder_.setGreyscale(on);
}

void Engine::setAdaptiveFiltering(bool on) {
    auto lock = controlLock();
    decoder_.setAdaptiveFiltering(on);
}

void Engine::setNoiseRejection(double noiseToAbort, double percentToCheck, int64_t noiseThreshold) {
    auto lock = controlLock();
    decoder_.setNoiseRejection(noiseToAbort, percentToCheck, noiseThreshold);
}

void Engine::setDontDecode(int64_t count, const int32_t* codes) {
    std::vector<int> list;
    if (codes != nullptr && count > 0) {
        // The program's block holds at most 1,024 codes.
        const int64_t n = std::min<int64_t>(count, 1024);
        list.assign(codes, codes + n);
    }
    auto lock = controlLock();
    decoder_.setDontDecode(std::move(list));
}

void Engine::setReceiveBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    auto lock = controlLock();
    receive_ = makeView(row0, bytesPerRow, bytesPerPixel);
}

void Engine::setTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    auto lock = controlLock();
    transmit_ = makeView(row0, bytesPerRow, bytesPerPixel);
}

int64_t Engine::transmit(int16_t* buffer, int64_t capacity, double pauseSeconds) {
    BitmapView picture;
    int modeIndex;
    {
        auto lock = controlLock();
        picture = transmit_;
        modeIndex = static_cast<int>(decoder_.status().modeIndex);
    }
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndex)];
    // The caller is blocked in this call, so its transmit bitmap is stable
    // while it is rendered or copied.
    if (buffer == nullptr) {
        audio::AudioEngine& sound = audio();
        sound.startTransmit(renderedPicture(mode, picture), pauseSeconds);
        return 0;
    }
    if (capacity <= 0)
        return 0;
    return Modulator::render(mode, picture, pauseSeconds, buffer, capacity);
}

void Engine::stopTransmit() {
    if (audio_)
        audio_->stopTransmit();
}

void Engine::queueCw(int64_t toneHz, int64_t wpm, int64_t length, const char* text) {
    audio().queueCw(toneHz, wpm, length, text);
}

void Engine::setToneFrequency(double hz) {
    audio().setToneFrequency(hz);
}

void Engine::setTransmitPpm(double ppm) {
    audio().setTransmitPpm(ppm);
}

// ---- sound side ----

audio::AudioEngine& Engine::audio() {
    if (!audio_) {
        // Listing the devices may take a moment: done before the lock.
        auto made = std::make_unique<audio::AudioEngine>(audio::makeDefaultAudioBackend());
        {
            auto lock = controlLock();
            audio_ = std::move(made);
            liveRestart_ = true;
        }
        wake_.notify_all();
    }
    return *audio_;
}

int64_t Engine::deviceCount() {
    return static_cast<int64_t>(audio().devices().size());
}

bool Engine::fillDeviceInfo(int64_t index, uint8_t* deviceBlock, uint8_t* nameBlock) {
    if (deviceBlock == nullptr || nameBlock == nullptr)
        return false;
    const std::vector<audio::AudioDeviceInfo>& devices = audio().devices();
    if (index < 0 || index >= static_cast<int64_t>(devices.size()))
        return false;
    const audio::AudioDeviceInfo& device = devices[static_cast<size_t>(index)];
    std::memset(deviceBlock, 0, SSTV_DEVICE_BLOCK_BYTES);
    putU32(deviceBlock, SSTV_DEVICE_ID, device.id);
    putU32(deviceBlock, SSTV_DEVICE_NUM_INPUT_CHANNELS, device.inputChannels);
    putU32(deviceBlock, SSTV_DEVICE_NUM_OUTPUT_CHANNELS, device.outputChannels);
    putU32(deviceBlock, SSTV_DEVICE_INPUT_ID, device.inputRow);
    putU32(deviceBlock, SSTV_DEVICE_OUTPUT_ID, device.outputRow);
    putU32(deviceBlock, SSTV_DEVICE_VARIABLE_GAIN, device.variableGain ? 1 : 0);
    std::memset(nameBlock, 0, SSTV_DEVICE_NAME_BYTES);
    std::memcpy(nameBlock, device.name.data(), utf8Cut(device.name, SSTV_DEVICE_NAME_BYTES - 1));
    return true;
}

void Engine::startSoundInput(int64_t inputRow) {
    audio::AudioEngine& sound = audio();
    // Under the lock: the decoding thread never reads a source mid-change.
    auto lock = controlLock();
    sound.startSoundInput(inputRow);
    liveRestart_ = true;
}

void Engine::stopSoundInput() {
    if (!audio_)
        return;
    auto lock = controlLock();
    audio_->stopSoundInput();
    liveRestart_ = true;
}

void Engine::setStreamingStatus(int64_t receiverPlusOne, int64_t rate) {
    audio::AudioEngine& sound = audio();
    auto lock = controlLock();
    sound.setStreamingStatus(receiverPlusOne, rate);
    liveRestart_ = true;
}

void Engine::setInputGain(int64_t inputRow, double gain) {
    audio().setInputGain(inputRow, gain);
}

int64_t Engine::inputVolume() {
    return audio().currentInputVolume();
}

int64_t Engine::spectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb, int64_t maxDb,
                         double* out) {
    if (out == nullptr || columns <= 0)
        return 0;
    return static_cast<int64_t>(audio().spectrum(columns, static_cast<double>(lowHz),
                                                 static_cast<double>(highHz), static_cast<double>(minDb),
                                                 static_cast<double>(maxDb), out));
}

void Engine::startSoundOutput(int64_t outputRow, double volume) {
    audio().startSoundOutput(outputRow, volume);
}

void Engine::stopSoundOutput() {
    if (audio_)
        audio_->stopSoundOutput();
}

void Engine::setOutputVolume(double volume) {
    audio().setOutputVolume(volume);
}

void Engine::fillSoundReport(uint8_t* b) {
    const audio::AudioEngine::SoundReport report = audio().openOutputAndReport();
    std::memset(b, 0, SSTV_SOUND_REPORT_BLOCK_BYTES);
    putU32(b, SSTV_SOUND_OUTPUT_UNUSABLE, report.outputUnusable ? 1 : 0);
    // Running counts: the reader takes differences, so they may wrap.
    putU32(b, SSTV_SOUND_OUTPUT_BREAKS, static_cast<uint32_t>(report.outputBreaks));
    putU32(b, SSTV_SOUND_INPUT_BREAKS, static_cast<uint32_t>(report.inputBreaks));
    putU32(b, SSTV_SOUND_OUTPUT_JUDGING, report.outputJudging ? 1 : 0);
    std::memcpy(b + SSTV_SOUND_OUTPUT_PROBLEM, report.outputProblem.data(),
                utf8Cut(report.outputProblem, SSTV_SOUND_REPORT_BLOCK_BYTES - SSTV_SOUND_OUTPUT_PROBLEM - 1));
}

void Engine::createUdpAudioListener(int64_t port, int64_t loopback) {
    audio().createUdpAudioListener(port, loopback);
}

void Engine::closeUdpAudioListener() {
    if (audio_)
        audio_->closeUdpAudioListener();
}

void Engine::sendUdpCommand(const char* bytes, int64_t length, int64_t port) {
    if (bytes == nullptr || length <= 0)
        return;
    // The command text with its NUL: never read past that NUL, whatever
    // length says.
    const size_t text = strnlen(bytes, static_cast<size_t>(length));
    const auto count = static_cast<int64_t>(text < static_cast<size_t>(length) ? text + 1 : text);
    audio::sendUdpCommand(bytes, count, port);
}

bool Engine::loadMp3(const char* path, void* descriptor) {
    return audio().loadMp3(path, descriptor);
}

bool Engine::writeWave(const void* descriptor, const char* path) {
    return audio().writeWave(descriptor, path);
}

} // namespace sstv::api
