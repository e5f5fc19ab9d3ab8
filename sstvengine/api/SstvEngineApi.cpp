// The exported C entry points of the signal engine.
//
// This build carries no modem yet: every entry exists and answers honestly
// (no modes, no devices, nothing decoded), so the program can load it and
// run. It never pretends to decode.
#include "sstvengine.h"

#include <cstring>

extern "C" {

void CreateSstvBackgroundThread(void) {}
void QuitSstvStuff(void) {}

void GetSstvStatus(void* statusBlock) {
    if (statusBlock) {
        std::memset(statusBlock, 0, SSTV_STATUS_BLOCK_BYTES);
        // Idle, nothing received.
        const unsigned char idle[4] = {2, 0, 0, 0};
        std::memcpy(static_cast<unsigned char*>(statusBlock) + 12, idle, 4);
    }
}
int64_t GetSstvModeInfo(int32_t, void*) { return 0; }
void ResetStartNewImage(void) {}

int64_t GetCurrentInputVolume(void) { return 0; }
int64_t GetSstvSpectrum(int64_t, int64_t, int64_t, int64_t, int64_t, double*) { return 0; }

int64_t BuildSoundDeviceList(void) { return 0; }
int64_t GetSoundDeviceInfo(int64_t, void*, void*) { return 0; }
void StartSoundInput(int64_t) {}
void StopSoundInput(void) {}
void SetAudioStreamingStatus(int64_t, int64_t) {}
void SetInputGain(int64_t, double) {}
void StartSoundOutput(int64_t, double) {}
void StopSoundOutput(void) {}
void setSoundOutputVolume(double) {}

void StartSstvDecode(int64_t) {}
void StopSstvDecode(void) {}
void ChangeSstvMode(int64_t) {}
void SetSstvDecodeState(int64_t) {}
void SstvAutoMode(int64_t) {}
void SstvAutoReceive(int64_t) {}
void SstvDecodingMode(int64_t) {}

void SetSstvSkew(double) {}
void SetSstvOffset(double) {}
void SetSstvThreshold(int64_t) {}
void SetSstvAutoSkew(int64_t) {}
void SetSstvAutoOffset(int64_t) {}

void SstvSetAdaptiveFiltering(int64_t) {}
void SetSstvGreyscale(int64_t) {}
void SstvSetNoiseRejectionInfo(double, double, int64_t) {}
void SetSstvDontDecodeModes(int64_t, const int32_t*) {}

int64_t SstvDecodeBlock(int64_t, const int16_t*, int64_t, int64_t) { return -1; }
int64_t LoadMp3ToBuffer(const char*, void*) { return 0; }
int64_t WriteSBFileToWaveFile(void*, const char*) { return 0; }

void SetSstvBitmap(void*, int64_t, int64_t) {}
void SetSstvTransmitBitmap(const void*, int64_t, int64_t) {}

int64_t SstvStartTransmit(int16_t*, int64_t, double) { return 0; }
void SstvStopTransmit(void) {}
void FillSoundOutputFromCW(int64_t, int64_t, int64_t, const char*) {}
void SstvOutputToneFrequency(double) {}
void SetTransmitPPM(double) {}

void CreateUdpAudioListener(int64_t, int64_t) {}
void CloseUdpAudioListener(void) {}
void SendUdpCommand(const char*, int64_t, int64_t) {}

} // extern "C"
