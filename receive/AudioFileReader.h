// Reading an audio file for decoding, off the window's thread: a long recording takes minutes to
// read and decode, and the window must go on answering meanwhile.
//
// One reader reads one file: it checks the file, has the engine convert an MP3 file into the
// temporary "SSTV.WAV" (removed again once it has been read), and hands the WAV file's sound to the
// engine a piece at a time, as it would arrive live: each piece is read, brought to 16-bit mono and
// passed on once the engine has room for it, so a recording of hours takes a few megabytes. It
// reports its end through queued signals on the thread that made it. Destroying it (a newer file,
// the window closing) stops the read between two pieces, ends the engine's decode there and joins
// its thread; nothing it had not yet reported arrives afterwards. A decode the engine ends (Stop)
// ends the read quietly.
#pragma once

#include "receive/WavFile.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

namespace engine {
class SstvEngineApi;
}

namespace receive {

// Why a file cannot be decoded, in plain words; empty when it is a file of a usable size.
QString unusableAudioFileReason(const QString& file);

// True when the file's name ends in ".mp3", letter case aside.
bool isMp3FileName(const QString& file);

// The engine's conversion of an MP3 file into the temporary WAV file.
struct Mp3Conversion {
    QString wave;    // the WAV file written, or empty
    QString problem; // why there is none, in plain words
};
// Safe on any thread; writes its diagnostic lines as it goes.
Mp3Conversion convertMp3ToWave(engine::SstvEngineApi& engine, const QString& file);

class AudioFileReader final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString file;
        std::int64_t startKind = 0;      // 0 normal, 1 automatic start
        double autoStartOffsetSeconds = 0; // used with automatic start
    };

    AudioFileReader(engine::SstvEngineApi& engine, Request request, QObject* parent = nullptr);
    ~AudioFileReader() override;
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Starts the read, once; connect to the signals first.
    void start();

    const Request& request() const { return request_; }
    // True from construction until finished() has been delivered: while the file is read and handed
    // over, which lasts until the engine has decoded all but its last seconds.
    bool running() const { return running_; }
    // The file's header once layoutRead() has come; a default layout before.
    WavLayout layout() const;

signals:
    // An MP3 file is being converted (no share of it can be told).
    void converting();
    // The file's header has been read (layout() gives it), just before its samples go to the engine.
    // The layout is kept under a lock rather than carried by the queued signal: the worker goes on
    // reading while the window takes it, and a lock is a hand-over every reader can see.
    void layoutRead();
    // The engine decodes the file from now on, reporting its progress in its status.
    void decoding();
    // The read has ended: problem is empty when the engine has every sample, or the decode was
    // ended on purpose.
    void finished(QString problem);

    // From the worker to this object's thread; not for other receivers.
    void workerEnded(QString problem);

private:
    void Event_Run(std::stop_token stop);
    QString readAndHandOver(const std::stop_token& stop);

    engine::SstvEngineApi& engine_;
    Request request_;
    bool started_ = false;
    bool running_ = true;
    mutable std::mutex layoutLock_;
    WavLayout layout_;
    std::jthread worker_;
};

} // namespace receive

