// The exported C entry points of the signal engine.
//
// Each entry forwards to the one Engine object and never lets an exception
// cross the C boundary: a failure inside (memory exhausted, a sound system
// that cannot be set up) leaves the call without effect.
#include "api/Engine.h"
#include "sstvengine.h"

#include <cstring>

namespace {

// The Engine is built by the first entry called, and C++ lets only one thread build it while
// others wait. Building it allocates the live sound buffer and can throw, so call this inside a
// guarded lambda, as the entries do, never in front of one.
sstv::api::Engine& engine() {
    static sstv::api::Engine instance;
    return instance;
}

// The type of onFailure is taken from what f returns, not deduced from the argument, so a plain 0
// serves for an int64_t lambda. Because of noexcept, an exception that got past the catch would
// end the program; catching every type here is what keeps the caller running.
template <typename F> auto guarded(F&& f, decltype(f()) onFailure) noexcept {
    try {
        return f();
    } catch (...) {
        return onFailure;
    }
}

// A separate template is needed because guarded's fallback parameter cannot have type void. The
// caller gets no sign that the work was cut short.
template <typename F> void guardedVoid(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

extern "C" {

// Starting a thread can throw when the system has none to give; that too is swallowed, so a normal
// return does not prove that the decoder is running.
void CreateSstvBackgroundThread(void) {
    guardedVoid([] { engine().startThreads(); });
}
// Only the engine's quit() runs here. The Engine object itself is static and lives on until the
// program's static objects are destroyed.
void QuitSstvStuff(void) {
    guardedVoid([] { engine().quit(); });
}

// A null block returns before engine() is reached, so such a call does not even build the Engine.
void GetSstvStatus(void* statusBlock) {
    if (statusBlock != nullptr)
        guardedVoid([&] { engine().fillStatus(static_cast<uint8_t*>(statusBlock)); });
}
// The engine's true or false becomes 1 or 0. A null block and a caught exception also give 0, so 1
// is the one result after which the block may be read.
int64_t GetSstvModeInfo(int32_t index, void* modeBlock) {
    if (modeBlock == nullptr)
        return 0;
    return guarded(
        [&]() -> int64_t { return engine().fillModeInfo(index, static_cast<uint8_t*>(modeBlock)); }, 0);
}
void ResetStartNewImage(void) {
    guardedVoid([] { engine().acknowledgeNewImage(); });
}

int64_t GetCurrentInputVolume(void) {
    return guarded([] { return engine().inputVolume(); }, int64_t{0});
}
int64_t GetSstvSpectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb, int64_t maxDb,
                        double* out) {
    return guarded([&] { return engine().spectrum(columns, lowHz, highHz, minDb, maxDb, out); }, int64_t{0});
}

// Despite the name, a repeated call does not look for devices again: the list is read once and
// kept until QuitSstvStuff. A result of 0 can mean an empty list or a sound side that failed to
// set up.
int64_t BuildSoundDeviceList(void) {
    return guarded([] { return engine().deviceCount(); }, int64_t{0});
}
int64_t GetSoundDeviceInfo(int64_t index, void* deviceBlock, void* nameBlock) {
    return guarded(
        [&]() -> int64_t {
            return engine().fillDeviceInfo(index, static_cast<uint8_t*>(deviceBlock),
                                           static_cast<uint8_t*>(nameBlock));
        },
        int64_t{0});
}
void StartSoundInput(int64_t inputRow) {
    guardedVoid([&] { engine().startSoundInput(inputRow); });
}
void StopSoundInput(void) {
    guardedVoid([] { engine().stopSoundInput(); });
}
void SetAudioStreamingStatus(int64_t receiverPlusOne, int64_t rate) {
    guardedVoid([&] { engine().setStreamingStatus(receiverPlusOne, rate); });
}
void SetInputGain(int64_t inputRow, double gain) {
    guardedVoid([&] { engine().setInputGain(inputRow, gain); });
}
void StartSoundOutput(int64_t outputRow, double volume) {
    guardedVoid([&] { engine().startSoundOutput(outputRow, volume); });
}
void StopSoundOutput(void) {
    guardedVoid([] { engine().stopSoundOutput(); });
}
// With C linkage callers link to this exact name, so changing its lower-case first letter to match
// the others would break them.
void setSoundOutputVolume(double volume) {
    guardedVoid([&] { engine().setOutputVolume(volume); });
}
void GetSstvSoundReport(void* reportBlock) {
    if (reportBlock != nullptr)
        guardedVoid([&] { engine().fillSoundReport(static_cast<uint8_t*>(reportBlock)); });
}

void StartSstvDecode(int64_t mode) {
    guardedVoid([&] { engine().startDecode(mode); });
}
void StopSstvDecode(void) {
    guardedVoid([] { engine().stopDecode(); });
}
void ChangeSstvMode(int64_t mode) {
    guardedVoid([&] { engine().changeMode(mode); });
}
void SetSstvDecodeState(int64_t state) {
    guardedVoid([&] { engine().setDecodeState(state); });
}
// Any nonzero value switches on, as with the other on/off entries: 1, 2 and -1 all arrive as true.
void SstvAutoMode(int64_t on) {
    guardedVoid([&] { engine().setAutoMode(on != 0); });
}
void SstvAutoReceive(int64_t on) {
    guardedVoid([&] { engine().setAutoReceive(on != 0); });
}
void SstvDecodingMode(int64_t on) {
    guardedVoid([&] { engine().setDecoding(on != 0); });
}

void SetSstvSkew(double skew) {
    guardedVoid([&] { engine().setSkew(skew); });
}
void SetSstvOffset(double offsetMs) {
    guardedVoid([&] { engine().setOffset(offsetMs); });
}
void SetSstvThreshold(int64_t threshold) {
    guardedVoid([&] { engine().setThreshold(threshold); });
}
void SetSstvAutoSkew(int64_t on) {
    guardedVoid([&] { engine().setAutoSkew(on != 0); });
}
void SetSstvAutoOffset(int64_t on) {
    guardedVoid([&] { engine().setAutoOffset(on != 0); });
}

void SstvSetAdaptiveFiltering(int64_t on) {
    guardedVoid([&] { engine().setAdaptiveFiltering(on != 0); });
}
void SetSstvGreyscale(int64_t on) {
    guardedVoid([&] { engine().setGreyscale(on != 0); });
}
void SstvSetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, int64_t noiseThreshold) {
    guardedVoid([&] { engine().setNoiseRejection(noiseToAbort, percentToCheck, noiseThreshold); });
}
void SetSstvDontDecodeModes(int64_t count, const int32_t* visCodes) {
    guardedVoid([&] { engine().setDontDecode(count, visCodes); });
}

// The block stays the engine's: the caller fills it and hands the same address to SstvDecodeBlock,
// and must not free it. Null comes back when the memory cannot be had, so check before writing.
int16_t* SstvDecodeBlockBuffer(int64_t count) {
    return guarded([&] { return engine().decodeBlockBuffer(count); }, static_cast<int16_t*>(nullptr));
}
// The engine knows its own block by the address in samples, so pass the pointer exactly as
// SstvDecodeBlockBuffer returned it. Failure is -1 here and in the two entries below, which keeps
// it apart from a result of 0.
int64_t SstvDecodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate) {
    return guarded([&] { return engine().decodeBlock(count, samples, startKind, rate); }, int64_t{-1});
}
// Call this first with the length of the whole file, then SstvDecodeNextBlock with the pieces in
// order. For a total of 100000 samples these could be 40000, 40000 and 20000, the third with last
// set to 1.
int64_t SstvDecodeBlockBegin(int64_t total, int64_t startKind, int64_t rate) {
    return guarded([&] { return engine().decodeBlockBegin(total, startKind, rate); }, int64_t{-1});
}
// Unlike the on/off flags, last counts only when it is exactly 1; 2 or -1 is passed on as false,
// and the job goes on expecting blocks.
int64_t SstvDecodeNextBlock(int64_t count, const int16_t* samples, int64_t last) {
    return guarded([&] { return engine().decodeNextBlock(count, samples, last == 1); }, int64_t{-1});
}
int64_t LoadMp3ToBuffer(const char* path, void* descriptor) {
    return guarded([&]() -> int64_t { return engine().loadMp3(path, descriptor) ? 1 : 0; }, int64_t{0});
}
int64_t WriteSBFileToWaveFile(void* descriptor, const char* path) {
    return guarded([&]() -> int64_t { return engine().writeWave(descriptor, path) ? 1 : 0; }, int64_t{0});
}

// No width or height is passed, so the bitmap's size cannot be learned from this call.
void SetSstvBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    guardedVoid([&] { engine().setReceiveBitmap(row0, bytesPerRow, bytesPerPixel); });
}
void SetSstvTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    guardedVoid([&] { engine().setTransmitBitmap(row0, bytesPerRow, bytesPerPixel); });
}

// After an exception the result is 0, even if part of the buffer has already been written.
int64_t SstvStartTransmit(int16_t* buffer, int64_t capacity, double pauseSeconds) {
    return guarded([&] { return engine().transmit(buffer, capacity, pauseSeconds); }, int64_t{0});
}
void SstvStopTransmit(void) {
    guardedVoid([] { engine().stopTransmit(); });
}
void FillSoundOutputFromCW(int64_t toneHz, int64_t wpm, int64_t length, const char* text) {
    guardedVoid([&] { engine().queueCw(toneHz, wpm, length, text); });
}
void SstvOutputToneFrequency(double hz) {
    guardedVoid([&] { engine().setToneFrequency(hz); });
}
void SetTransmitPPM(double ppm) {
    guardedVoid([&] { engine().setTransmitPpm(ppm); });
}

// loopback goes on as a number, not reduced to true or false like the on/off flags, so values
// other than 0 and 1 reach the engine unchanged.
void CreateUdpAudioListener(int64_t port, int64_t loopback) {
    guardedVoid([&] { engine().createUdpAudioListener(port, loopback); });
}
void CloseUdpAudioListener(void) {
    guardedVoid([] { engine().closeUdpAudioListener(); });
}
void SendUdpCommand(const char* bytes, int64_t length, int64_t port) {
    guardedVoid([&] { engine().sendUdpCommand(bytes, length, port); });
}

} // extern "C"
