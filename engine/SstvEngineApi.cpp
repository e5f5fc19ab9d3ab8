/*
 * Carries calls across the engine boundary. The forwarding methods pass arguments and results
 * through unchanged, without checks, locking or error translation, so valid ranges, buffer sizes
 * and call order are a matter between the caller and the engine. The only state is the loaded
 * EngineLibrary, which the constructor creates before any entry can be looked up. A failed lookup
 * throws before the engine is entered.
 */
#include "engine/SstvEngineApi.h"

#include "engine/EngineLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Each method looks its entry up by name at the moment of the call. The entry's
// pointer type is taken from the engine's own C declaration, so a change of an
// entry's signature in sstvengine.h cannot silently disagree with the call.
#define ENGINE_ENTRY(name) library_->entry<decltype(&::name)>(#name)

namespace engine {

namespace {

// Works with or without a QCoreApplication, because the default library path may be needed before
// one exists.
QString executableDirectory() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
#if defined(Q_OS_LINUX)
    // Before the application object exists (tools, tests) the kernel still
    // knows where the executable lies.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#else
    // Without an application object this falls back to the working directory, so the result then
    // depends on where the program was started.
    return QDir::currentPath();
#endif
}

} // namespace

// Loading happens here, so a wrong path throws from the constructor and no object without a
// library can exist.
SstvEngineApi::SstvEngineApi(const QString& libraryPath)
    : library_(std::make_unique<EngineLibrary>(libraryPath)) {}

// Defined here, where EngineLibrary is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type. It does not call QuitSstvStuff, so that remains the
// owner's task.
SstvEngineApi::~SstvEngineApi() = default;

QString SstvEngineApi::defaultLibraryPath() {
#if defined(Q_OS_MACOS)
    const QString fileName = QStringLiteral("libSstvEngine.dylib");
#else
    const QString fileName = QStringLiteral("libSstvEngine.so");
#endif
    // An executable in /opt/app gives /opt/app/Frameworks/libSstvEngine.so outside macOS. The
    // file's existence is not tested here; the constructor finds that out by loading it.
    return executableDirectory() + QStringLiteral("/Frameworks/") + fileName;
}

QString SstvEngineApi::libraryPath() const {
    return library_->path();
}

void SstvEngineApi::CreateSstvBackgroundThread() {
    // The macro's :: selects the C function rather than this method of the same name, and the same
    // token becomes the lookup string, so it must match the exported name exactly.
    ENGINE_ENTRY(CreateSstvBackgroundThread)();
}
void SstvEngineApi::QuitSstvStuff() {
    ENGINE_ENTRY(QuitSstvStuff)();
}

// No size crosses the boundary with the block, so the caller must provide one as large as the
// engine expects.
void SstvEngineApi::GetSstvStatus(void* statusBlock) {
    ENGINE_ENTRY(GetSstvStatus)(statusBlock);
}
int64_t SstvEngineApi::GetSstvModeInfo(int32_t index, void* modeBlock) {
    return ENGINE_ENTRY(GetSstvModeInfo)(index, modeBlock);
}
void SstvEngineApi::ResetStartNewImage() {
    ENGINE_ENTRY(ResetStartNewImage)();
}

int64_t SstvEngineApi::GetCurrentInputVolume() {
    return ENGINE_ENTRY(GetCurrentInputVolume)();
}
// Five integers of the same type stand in a row, so swapped arguments compile without complaint.
// The result buffer has no length of its own; columns is the only count passed.
int64_t SstvEngineApi::GetSstvSpectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb,
                                       int64_t maxDb, double* out) {
    return ENGINE_ENTRY(GetSstvSpectrum)(columns, lowHz, highHz, minDb, maxDb, out);
}

int64_t SstvEngineApi::BuildSoundDeviceList() {
    return ENGINE_ENTRY(BuildSoundDeviceList)();
}
// Both blocks are raw bytes for SoundDeviceClass::fromRecords to decode; that decoder does not see
// the returned value, so the caller must look at it separately.
int64_t SstvEngineApi::GetSoundDeviceInfo(int64_t index, void* deviceBlock, void* nameBlock) {
    return ENGINE_ENTRY(GetSoundDeviceInfo)(index, deviceBlock, nameBlock);
}
// Takes a row of the input device menu, not SoundDeviceClass::id or inputID.
void SstvEngineApi::StartSoundInput(int64_t inputRow) {
    ENGINE_ENTRY(StartSoundInput)(inputRow);
}
void SstvEngineApi::StopSoundInput() {
    ENGINE_ENTRY(StopSoundInput)();
}
// The receiver number is forwarded as it comes, so the shift by one has to be made by the caller.
void SstvEngineApi::SetAudioStreamingStatus(int64_t receiverPlusOne, int64_t rate) {
    ENGINE_ENTRY(SetAudioStreamingStatus)(receiverPlusOne, rate);
}
void SstvEngineApi::SetInputGain(int64_t inputRow, double gain) {
    ENGINE_ENTRY(SetInputGain)(inputRow, gain);
}
// The row counts in the output device menu, which is separate from the input menu used by
// StartSoundInput and SetInputGain.
void SstvEngineApi::StartSoundOutput(int64_t outputRow, double volume) {
    ENGINE_ENTRY(StartSoundOutput)(outputRow, volume);
}
void SstvEngineApi::StopSoundOutput() {
    ENGINE_ENTRY(StopSoundOutput)();
}
void SstvEngineApi::setSoundOutputVolume(double volume) {
    ENGINE_ENTRY(setSoundOutputVolume)(volume);
}
// SoundReport::fetch is the decoding counterpart: it supplies SSTV_SOUND_REPORT_BLOCK_BYTES bytes
// and reads the fields back.
void SstvEngineApi::GetSstvSoundReport(void* reportBlock) {
    ENGINE_ENTRY(GetSstvSoundReport)(reportBlock);
}

void SstvEngineApi::StartSstvDecode(int64_t mode) {
    ENGINE_ENTRY(StartSstvDecode)(mode);
}
void SstvEngineApi::StopSstvDecode() {
    ENGINE_ENTRY(StopSstvDecode)();
}
void SstvEngineApi::ChangeSstvMode(int64_t mode) {
    ENGINE_ENTRY(ChangeSstvMode)(mode);
}
void SstvEngineApi::SetSstvDecodeState(int64_t state) {
    ENGINE_ENTRY(SetSstvDecodeState)(state);
}
// Switches travel as int64_t, as the C declarations have them; a bool argument converts to 0 or 1.
void SstvEngineApi::SstvAutoMode(int64_t on) {
    ENGINE_ENTRY(SstvAutoMode)(on);
}
void SstvEngineApi::SstvAutoReceive(int64_t on) {
    ENGINE_ENTRY(SstvAutoReceive)(on);
}
void SstvEngineApi::SstvDecodingMode(int64_t on) {
    ENGINE_ENTRY(SstvDecodingMode)(on);
}

void SstvEngineApi::SetSstvSkew(double skew) {
    ENGINE_ENTRY(SetSstvSkew)(skew);
}
void SstvEngineApi::SetSstvOffset(double offsetMs) {
    ENGINE_ENTRY(SetSstvOffset)(offsetMs);
}
void SstvEngineApi::SetSstvThreshold(int64_t threshold) {
    ENGINE_ENTRY(SetSstvThreshold)(threshold);
}
void SstvEngineApi::SetSstvAutoSkew(int64_t on) {
    ENGINE_ENTRY(SetSstvAutoSkew)(on);
}
void SstvEngineApi::SetSstvAutoOffset(int64_t on) {
    ENGINE_ENTRY(SetSstvAutoOffset)(on);
}

void SstvEngineApi::SstvSetAdaptiveFiltering(int64_t on) {
    ENGINE_ENTRY(SstvSetAdaptiveFiltering)(on);
}
void SstvEngineApi::SetSstvGreyscale(int64_t on) {
    ENGINE_ENTRY(SetSstvGreyscale)(on);
}
void SstvEngineApi::SstvSetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                              int64_t noiseThreshold) {
    ENGINE_ENTRY(SstvSetNoiseRejectionInfo)(noiseToAbort, percentToCheck, noiseThreshold);
}
// The count is not derived from the array, so it must not exceed the number of 32-bit codes behind
// the pointer.
void SstvEngineApi::SetSstvDontDecodeModes(int64_t count, const int32_t* visCodes) {
    ENGINE_ENTRY(SetSstvDontDecodeModes)(count, visCodes);
}

// Hands out the engine's own pointer without copying or wrapping it, so nothing on this side frees
// it.
int16_t* SstvEngineApi::SstvDecodeBlockBuffer(int64_t count) {
    return ENGINE_ENTRY(SstvDecodeBlockBuffer)(count);
}
int64_t SstvEngineApi::SstvDecodeBlock(int64_t count, const int16_t* samples, int64_t startKind,
                                       int64_t rate) {
    return ENGINE_ENTRY(SstvDecodeBlock)(count, samples, startKind, rate);
}
// Takes a total but no samples; those go through SstvDecodeNextBlock, which in turn takes no start
// kind or rate. SstvDecodeBlock has all of these in one call.
int64_t SstvEngineApi::SstvDecodeBlockBegin(int64_t total, int64_t startKind, int64_t rate) {
    return ENGINE_ENTRY(SstvDecodeBlockBegin)(total, startKind, rate);
}
int64_t SstvEngineApi::SstvDecodeNextBlock(int64_t count, const int16_t* samples, int64_t last) {
    return ENGINE_ENTRY(SstvDecodeNextBlock)(count, samples, last);
}
// The path is a plain char string, so a QString must be encoded first and the encoded bytes kept
// alive during the call.
int64_t SstvEngineApi::LoadMp3ToBuffer(const char* path, void* descriptor) {
    return ENGINE_ENTRY(LoadMp3ToBuffer)(path, descriptor);
}
int64_t SstvEngineApi::WriteSBFileToWaveFile(void* descriptor, const char* path) {
    return ENGINE_ENTRY(WriteSBFileToWaveFile)(descriptor, path);
}

// Only the first row's address and the two strides are passed, not the picture's width or height.
// This class keeps no hold on the pixels, so their lifetime is the caller's concern.
void SstvEngineApi::SetSstvBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    ENGINE_ENTRY(SetSstvBitmap)(row0, bytesPerRow, bytesPerPixel);
}
// Unlike SetSstvBitmap, this takes the pixels as const.
void SstvEngineApi::SetSstvTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    ENGINE_ENTRY(SetSstvTransmitBitmap)(row0, bytesPerRow, bytesPerPixel);
}

int64_t SstvEngineApi::SstvStartTransmit(int16_t* buffer, int64_t capacity, double pauseSeconds) {
    return ENGINE_ENTRY(SstvStartTransmit)(buffer, capacity, pauseSeconds);
}
void SstvEngineApi::SstvStopTransmit() {
    ENGINE_ENTRY(SstvStopTransmit)();
}
// Here length comes before text, whereas SendUdpCommand has its bytes before their length. The
// length is forwarded as given and not compared with the string.
void SstvEngineApi::FillSoundOutputFromCW(int64_t toneHz, int64_t wpm, int64_t length, const char* text) {
    ENGINE_ENTRY(FillSoundOutputFromCW)(toneHz, wpm, length, text);
}
void SstvEngineApi::SstvOutputToneFrequency(double hz) {
    ENGINE_ENTRY(SstvOutputToneFrequency)(hz);
}
void SstvEngineApi::SetTransmitPPM(double ppm) {
    ENGINE_ENTRY(SetTransmitPPM)(ppm);
}

void SstvEngineApi::CreateUdpAudioListener(int64_t port, int64_t loopback) {
    ENGINE_ENTRY(CreateUdpAudioListener)(port, loopback);
}
void SstvEngineApi::CloseUdpAudioListener() {
    ENGINE_ENTRY(CloseUdpAudioListener)();
}
// Length and port share a type, so exchanging them would compile; the bytes are counted by length,
// not measured here.
void SstvEngineApi::SendUdpCommand(const char* bytes, int64_t length, int64_t port) {
    ENGINE_ENTRY(SendUdpCommand)(bytes, length, port);
}

} // namespace engine
