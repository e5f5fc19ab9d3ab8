// Decoding a recorded transmission from a WAV or MP3 file: the File menu's "Decode Audio File..." and
// "Decode Audio File With Auto Start...", and the main window's methods behind them.
//
// The whole file is read, brought to 16-bit mono samples and handed to the engine in one call, which
// decodes it as if it arrived live; the poll shows the progress in the window title. An MP3 file is
// first converted by the engine into the temporary file "SSTV.WAV" in this user's own temporary
// folder, removed before each conversion so that a failed one never decodes an earlier file's sound.
// A file that cannot be decoded changes nothing: one warning names it and says why in plain words,
// and the diagnostic log keeps the same reason.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace receive {

class ReceiveContext;

class AudioFileControl {
public:
    explicit AudioFileControl(ReceiveContext& context);

    // Decoding from the first sample (0) or with automatic start from the set offset (1).
    enum StartKind : std::int64_t { kNormalStart = 0, kAutoStart = 1 };

    // ---- Menu actions; each is handled (true) whatever happens.
    bool _FileDecodeAudioFile_Action();
    bool _FileDecodeAudioFileWithAutoStart_Action();

    // ---- Methods of the main window
    // Decodes with automatic start and leaves the receive mode menu on the row it had.
    void DoAutoStartFIle(const QString& file);
    void DecodeAudioFile(const QString& file, std::int64_t mode);
    // The temporary WAV file the engine wrote from an MP3 file, or an empty path, with the reason in
    // `problem`, when the MP3 file is missing, below 1,000 bytes or not sound the engine can read, or
    // no temporary file can be written.
    QString ConvertFromMp3ToWave(const QString& file, QString* problem = nullptr);

    // The open-file dialog (any file can be chosen); an empty path when cancelled. Tests replace it.
    std::function<QString()> chooseAudioFile;
    // Opens the "Offset Seconds" window (its single instance) for the chosen file; its OK decodes
    // the file with automatic start. The station sets it; tests replace it.
    std::function<void(const QString& file)> askStartOffset;

private:
    // Decodes the file; why it cannot be decoded, or an empty text when the engine has its sound.
    QString decode(const QString& file, std::int64_t mode);

    ReceiveContext& context_;
};

} // namespace receive
