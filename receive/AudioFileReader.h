// Reading an audio file for decoding, off the window's thread: a long recording takes seconds
// to read and convert, and the window must go on answering meanwhile.
//
// One reader reads one file: it checks the file, has the engine convert an MP3 file into the
// temporary "SSTV.WAV" (removed again once it has been read), reads the WAV file's samples a piece at a time (never the whole file at once
// beside its samples) and brings them to 16-bit mono straight into a block the engine hands out, which
// it then gives the engine to decode: the file's sound exists once, in the engine. It reports its
// progress and its end through queued signals on the thread that made it. Destroying it (a newer
// file, the window closing) stops the read between two pieces and joins its thread; nothing it had
// not yet reported arrives afterwards, and a stopped read hands nothing to the engine.
#pragma once

#include "receive/WavFile.h"

#include <QObject>
#include <QString>
#include <cstdint>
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
    // True from construction until finished() has been delivered.
    bool running() const { return running_; }

signals:
    // An MP3 file is being converted (no share of it can be told).
    void converting();
    // The share of the samples read and converted, 0 to 100, each value once.
    void progress(int percent);
    // The file's header, just before its samples go to the engine.
    void layoutRead(receive::WavLayout layout);
    // The read has ended: problem is empty when the engine has the samples.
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
    std::jthread worker_;
};

} // namespace receive

Q_DECLARE_METATYPE(receive::WavLayout)
