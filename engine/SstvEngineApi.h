// The program's side of the signal engine boundary.
//
// SstvEngineApi loads the engine library and offers one method per exported
// entry, with the entry's own name and C types. Each call resolves its entry
// by name at the moment of the call: a library that lacks an entry raises
// EngineError at that call, which reaches the crash report.
#pragma once

#include "sstvengine.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace engine {

// A missing engine library or entry point.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EngineLibrary;

class SstvEngineApi {
public:
    // Loads the library at libraryPath; throws EngineError when it cannot.
    explicit SstvEngineApi(const QString& libraryPath);
    ~SstvEngineApi();
    SstvEngineApi(const SstvEngineApi&) = delete;
    SstvEngineApi& operator=(const SstvEngineApi&) = delete;

    // The engine as shipped: Frameworks/ beside the executable.
    static QString defaultLibraryPath();

    QString libraryPath() const;

    void CreateSstvBackgroundThread();
    void QuitSstvStuff();
    void GetSstvStatus(void* statusBlock);
    int64_t GetSstvModeInfo(int32_t index, void* modeBlock);
    void ResetStartNewImage();
    int64_t GetCurrentInputVolume();
    int64_t GetSstvSpectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb, int64_t maxDb,
                            double* out);
    int64_t BuildSoundDeviceList();
    int64_t GetSoundDeviceInfo(int64_t index, void* deviceBlock, void* nameBlock);
    void StartSoundInput(int64_t inputRow);
    void StopSoundInput();
    void SetAudioStreamingStatus(int64_t receiverPlusOne, int64_t rate);
    void SetInputGain(int64_t inputRow, double gain);
    void StartSoundOutput(int64_t outputRow, double volume);
    void StopSoundOutput();
    void setSoundOutputVolume(double volume);
    void GetSstvSoundReport(void* reportBlock);
    void StartSstvDecode(int64_t mode);
    void StopSstvDecode();
    void ChangeSstvMode(int64_t mode);
    void SetSstvDecodeState(int64_t state);
    void SstvAutoMode(int64_t on);
    void SstvAutoReceive(int64_t on);
    void SstvDecodingMode(int64_t on);
    void SetSstvSkew(double skew);
    void SetSstvOffset(double offsetMs);
    void SetSstvThreshold(int64_t threshold);
    void SetSstvAutoSkew(int64_t on);
    void SetSstvAutoOffset(int64_t on);
    void SstvSetAdaptiveFiltering(int64_t on);
    void SetSstvGreyscale(int64_t on);
    void SstvSetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, int64_t noiseThreshold);
    void SetSstvDontDecodeModes(int64_t count, const int32_t* visCodes);
    int16_t* SstvDecodeBlockBuffer(int64_t count);
    int64_t SstvDecodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate);
    int64_t SstvDecodeBlockBegin(int64_t total, int64_t startKind, int64_t rate);
    int64_t SstvDecodeNextBlock(int64_t count, const int16_t* samples, int64_t last);
    int64_t LoadMp3ToBuffer(const char* path, void* descriptor);
    int64_t WriteSBFileToWaveFile(void* descriptor, const char* path);
    void SetSstvBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);
    void SetSstvTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel);
    int64_t SstvStartTransmit(int16_t* buffer, int64_t capacity, double pauseSeconds);
    void SstvStopTransmit();
    void FillSoundOutputFromCW(int64_t toneHz, int64_t wpm, int64_t length, const char* text);
    void SstvOutputToneFrequency(double hz);
    void SetTransmitPPM(double ppm);
    void CreateUdpAudioListener(int64_t port, int64_t loopback);
    void CloseUdpAudioListener();
    void SendUdpCommand(const char* bytes, int64_t length, int64_t port);

private:
    std::unique_ptr<EngineLibrary> library_;
};

} // namespace engine
