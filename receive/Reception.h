// Receive's core for one main window, owned by the station: the receive mode (the engine's list of
// modes and the row selected), the two "Auto" switches (mode from the VIS code, start on a VIS code),
// decoding's start, stop and pause, how the engine decodes (threshold, skew, offset, noise rejection,
// the modes not to detect), the sound devices (SoundDevices), the poll's readings and the reception's
// status step on each poll tick (ReceptionStatus). It makes every receive call on the engine and
// sends receive's status messages to its neighbours. The receive panel shows its state and hands the user's clicks to it; the other
// subsystems' ports call it, never the panel.
//
// The engine has one current mode for receiving and transmitting; only SetSstvMode sets it, always
// from a row of the receive mode list.
#pragma once

#include "receive/AudioFileReader.h"
#include "receive/ReceiveNeighbours.h"
#include "receive/ReceptionStatus.h"
#include "receive/SoundDevices.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

struct ReceiveSettings;

namespace engine {
class SstvEngineApi;
class SstvStatusClass;
} // namespace engine

namespace receive {

struct ReceiveState;

class Reception : public QObject {
    Q_OBJECT

public:
    // engine: the signal engine as the station loads it at its first use (it throws
    // engine::EngineError when the library cannot be loaded).
    using EngineAccess = std::function<engine::SstvEngineApi&()>;

    Reception(ReceiveState& state, ReceiveSettings& settings, EngineAccess engine,
              std::unique_ptr<ReceiveNeighbours> neighbours);
    ~Reception() override;
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;

    ReceiveState& state() const { return state_; }
    ReceiveSettings& settings() const { return settings_; }
    engine::SstvEngineApi& engine() const { return engine_(); }
    ReceiveNeighbours& neighbours() const { return *neighbours_; }
    // Replaces the services of the other subsystems (tests record them instead).
    void useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours);
    // The sound devices: the input and output rows, the gain and the volume.
    SoundDevices& sound() { return sound_; }
    const SoundDevices& sound() const { return sound_; }

    // ---- The receive mode
    // Fetches the engine's mode list (once per status snapshot) into the snapshot and takes its names
    // as the rows; a row selected before is given up, as an emptied menu has none.
    const QStringList& BuildSstvModesList();
    const QStringList& modeNames() const { return modeNames_; }
    // The selected row (-1 for none) and its name, the engine's name of the mode ("" for none).
    int modeRow() const { return modeRow_; }
    QString modeName() const;
    // Selects a row (one outside the list selects none); a real change makes it the engine's mode,
    // stores it as the last receive mode and is announced by modeRowChanged.
    void selectModeRow(std::int64_t row);
    // Selects the row of a mode index the engine reported; an index outside the list is ignored (it
    // would leave no mode selected and store that as the last mode).
    void selectEngineMode(std::int64_t modeIndex);
    // Makes the mode at this row the engine's current mode; nothing for no row.
    void SetSstvMode(std::int64_t row);

    // ---- Decoding
    // Starts a picture now in the selected mode ("MANUALRXSTART"); nothing without a row.
    void StartDecode();
    // Stops the picture being received ("MANUALRXSTOP").
    void StopDecode();
    void SetSstvState(std::int64_t state);
    // The switches, stored in receive's settings and handed to the engine.
    void setAutoMode(bool on);
    void setAutoReceive(bool on);
    bool autoMode() const { return autoMode_; }
    bool autoReceive() const { return autoReceive_; }
    // Pausing is not stored.
    void SetDecodingOnOff(bool on);

    // ---- How the engine decodes
    // The threshold as the slider shows it: the engine gets it on its own scale, the settings keep it
    // as shown.
    void SetThreshold(double value);
    // The skew and the offset (milliseconds), each handed to the engine and stored.
    void SetSkew(double skew);
    void SetOffset(double milliseconds);
    // The engine's automatic skew and offset; the panel's boxes store their own state.
    void SetAutoSkew(bool on);
    void SetAutoOffset(bool on);
    void SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, std::int64_t noiseThreshold);
    void SetAdaptiveFiltering(bool on);
    // Greyscale pictures are not stored.
    void SetGreyscale(bool on);
    // Hands the stored list of modes not to detect to the engine.
    void SetDontDecodeModes();

    // ---- The poll's readings
    // The sound input's level, 0 to 32767.
    std::int64_t inputLevel() const;
    // Fills the first columns of the spectrum levels (never more than the levels hold) from the
    // engine; nothing before the opening made the levels.
    void fetchSpectrum(std::int64_t columns);

    // ---- Audio files
    // A reader of an audio file into the engine, not started yet (the panel connects to it first).
    std::unique_ptr<AudioFileReader> readAudioFile(AudioFileReader::Request request);
    // The engine's conversion of an MP3 file into a temporary WAV file.
    Mp3Conversion convertMp3ToWave(const QString& file);

    // ---- Closing
    // The UDP audio listener closes; a stream the SDR program sends as input is told to stop.
    void close();

    // ---- The poll
    // The reception's step on this tick's status snapshot; what the page shows goes to display.
    void UpdateStatus(ReceptionDisplay& display) { status_.UpdateStatus(display); }

signals:
    // The selected mode row changed by anything but the row list's own emptying.
    void modeRowChanged(int row);

private:
    ReceiveState& state_;
    ReceiveSettings& settings_;
    EngineAccess engine_;
    std::unique_ptr<ReceiveNeighbours> neighbours_;
    QStringList modeNames_;
    int modeRow_ = -1;
    bool autoMode_ = false;
    bool autoReceive_ = false;
    ReceptionStatus status_{*this};
    SoundDevices sound_{*this};
};

} // namespace receive
