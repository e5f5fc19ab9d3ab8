// Decoding a recorded transmission from a WAV or MP3 file: the File menu's "Decode Audio File..." and
// "Decode Audio File With Auto Start...", and the main window's methods behind them.
//
// The file's sound goes to the engine a piece at a time, which decodes it as if it arrived live, so a
// recording of any length is decoded with the program's memory bounded. Reading runs on a worker
// (AudioFileReader), so the window answers meanwhile; the title shows the engine's progress. An MP3
// file is first converted by the engine into the temporary file "SSTV.WAV" in this user's own
// temporary folder, removed before each conversion so that a failed one never decodes an earlier
// file's sound. A file that cannot be decoded changes nothing: one warning names it and says why in
// plain words, and the diagnostic log keeps the same reason. A newer file replaces a read still
// running; Stop ends the decode in the engine, and closing the window stops the read and joins its
// worker.
#pragma once

#include "receive/AudioFileReader.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace receive {

class ReceiveContext;

class AudioFileControl {
public:
    explicit AudioFileControl(ReceiveContext& context);
    ~AudioFileControl();
    AudioFileControl(const AudioFileControl&) = delete;
    AudioFileControl& operator=(const AudioFileControl&) = delete;

    // Decoding from the first sample (0) or with automatic start from the set offset (1).
    enum StartKind : std::int64_t { kNormalStart = 0, kAutoStart = 1 };

    // ---- Menu actions; each is handled (true) whatever happens.
    bool _FileDecodeAudioFile_Action();
    bool _FileDecodeAudioFileWithAutoStart_Action();

    // ---- Methods of the main window
    // Decodes with automatic start from startOffsetSeconds into the file (the offset the user gave)
    // and leaves the receive mode menu on the row it had.
    void DoAutoStartFIle(const QString& file, double startOffsetSeconds);
    // Starts reading the file on the worker, which hands its samples to the engine as it goes. The
    // offset applies to an automatic start only.
    void DecodeAudioFile(const QString& file, std::int64_t mode, double startOffsetSeconds = 0.0);
    // The read under way, or nullptr.
    AudioFileReader* runningRead() const { return reader_.get(); }
    // The temporary WAV file the engine wrote from an MP3 file, or an empty path, with the reason in
    // `problem`, when the MP3 file is missing, below 1,000 bytes or not sound the engine can read, or
    // no temporary file can be written.
    QString ConvertFromMp3ToWave(const QString& file, QString* problem = nullptr);

private:
    void showProgress(const QString& title);
    void readEnded(const QString& file, const QString& problem);

    ReceiveContext& context_;
    std::unique_ptr<AudioFileReader> reader_;
};

} // namespace receive
