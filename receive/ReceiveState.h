// Receiving's state for one main window, made by its opening: the engine's status snapshot with the
// mode list, the spectrum levels the poll fetches, the engine's sound devices, the recorded start of
// the picture, the header of the audio file last decoded and the SDR program's audio stream. The
// station keeps it beside the receive panel, whose parts change it; the other subsystems' ports read
// it here, without the panel.
#pragma once

#include "engine/SoundDeviceClass.h"
#include "engine/SstvStatusClass.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class SstvEngineApi;
}

namespace receive {

struct ReceiveState {
    std::unique_ptr<engine::SstvStatusClass> sstvStatus; // the status snapshot and the mode list
    std::vector<double> spectrumDbBuf;                   // 4,096 levels the engine fills each tick
    std::vector<engine::SoundDeviceClass> soundDevices;  // every engine device, in engine order
    std::vector<std::int64_t> soundInputDeviceIDs;       // positions in soundDevices with inputs
    std::vector<std::int64_t> soundOutputDeviceIDs;      // positions in soundDevices with outputs
    std::int64_t maxFreq = 0;                            // strongest spectrum column, Hz
    double imageStartTimestamp = 0.0;                    // UTC start of the image, seconds; 0 none
    std::int64_t audioNumChannels = 0;                   // header of the audio file last read
    std::int64_t audioSampleRate = 0;
    std::int64_t audioBitSize = 0;
    QString audioFileName;            // the audio file being decoded, "" when none
    bool audioFilePicture = false;    // a picture has begun in that file
    QString audioFileReadTitle;       // the title while a file is read and converted, "" when none
    QString vrxChString;              // the SDR receiver prefix, "" or "00".."99"
    std::int64_t audioStreamRate = 0; // the SDR program's stream rate, Hz

    // The window's opening: a status snapshot of this engine (its mode list is fetched when the mode
    // menu is built), the spectrum levels all 0 and no picture started.
    void open(engine::SstvEngineApi& engine);
    // The status snapshot, or nullptr before the opening made it.
    engine::SstvStatusClass* snapshot() const { return sstvStatus.get(); }
    // The same; throws std::logic_error before the opening made it.
    engine::SstvStatusClass& status() const;

    // The recorded start of the picture (0: none), cleared by the reading: one picture is named
    // after its start once.
    double takeImageStartTimestamp() {
        const double start = imageStartTimestamp;
        imageStartTimestamp = 0.0;
        return start;
    }
    // The last picture's noise figure from the status snapshot; 0 before the opening made it.
    double figureOfMerit() const { return sstvStatus ? sstvStatus->figureOfMerit : 0.0; }
};

} // namespace receive
