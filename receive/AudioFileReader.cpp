#include "receive/AudioFileReader.h"

#include "common/DiagnosticLog.h"
#include "common/HelpDocument.h"
#include "engine/SstvEngineApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace receive {
namespace {

// Files below this size hold no picture worth decoding.
constexpr qint64 kMinimumFileBytes = 1000;
constexpr char kTemporaryWaveName[] = "SSTV.WAV";
// Bytes of the file read and converted at a time, and the samples handed to the engine at once: a
// quarter of what the engine holds undecoded, so the next piece is ready whenever it has room. Small
// beside a long file (hours of sound), large enough that the reads cost nothing, and the stop request
// is seen within a few milliseconds.
constexpr std::size_t kPieceBytes = std::size_t(2) << 20;
constexpr std::size_t kPieceSamples = SSTV_DECODE_QUEUE_SAMPLES / 4;
// While the engine holds as much of the file as it takes, the next piece waits this long before it
// is offered again: the engine decodes some thousands of samples meanwhile.
constexpr auto kEngineFullWait = std::chrono::milliseconds(10);
// The sample rates the engine's decoder takes (its C header says so): a file at another rate is
// refused from its header, before a byte of its samples is read.
constexpr std::int64_t kLowestDecoderRate = 8000;
constexpr std::int64_t kHighestDecoderRate = 96000;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::uint32_t descriptorValue(const std::vector<std::uint8_t>& descriptor, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | descriptor[offset + std::size_t(i)];
    }
    return value;
}

// The header of a WAV file: its chunks are walked in a mapping of the file, which touches only the
// pages of the chunk headers, never the samples.
WavReadResult readLayout(QFile& stream) {
    const uchar* bytes = stream.map(0, stream.size());
    if (bytes != nullptr) {
        const WavReadResult read = readWavLayout({bytes, std::size_t(stream.size())});
        stream.unmap(const_cast<uchar*>(bytes));
        return read;
    }
    const QByteArray all = stream.readAll(); // a file that cannot be mapped
    return readWavLayout({reinterpret_cast<const std::uint8_t*>(all.constData()), std::size_t(all.size())});
}

// Waits until the stop is requested or the time has passed; true when stopped.
bool stoppedWithin(const std::stop_token& stop, std::chrono::milliseconds wait) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    return woken.wait_for(lock, stop, wait, [] { return false; }) || stop.stop_requested();
}

} // namespace

QString unusableAudioFileReason(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) {
        return QStringLiteral("There is no file by that name.");
    }
    if (!info.isFile()) {
        return QStringLiteral("It is a folder, not a file.");
    }
    if (info.size() == 0) {
        return QStringLiteral("The file is empty.");
    }
    if (info.size() < kMinimumFileBytes) {
        return QStringLiteral("The file holds only %1 bytes, too few for a picture.").arg(info.size());
    }
    return {};
}

bool isMp3FileName(const QString& file) {
    return QFileInfo(file).fileName().right(4).toUpper() == QStringLiteral(".MP3");
}

Mp3Conversion convertMp3ToWave(engine::SstvEngineApi& engine, const QString& file) {
    const auto fail = [&](const QString& why) {
        WriteToSyslogWindow(native(file) + QStringLiteral(" is not converted: ") + why);
        return Mp3Conversion{QString(), why};
    };
    QString reason = unusableAudioFileReason(file);
    if (!reason.isEmpty()) {
        return fail(reason);
    }
    const QString folder = HelpDocument::userTemporaryFolder(&reason);
    if (folder.isEmpty()) {
        return fail(QStringLiteral("There is no temporary folder for its conversion: ") + reason);
    }
    const QString wave = QDir(folder).filePath(QString::fromLatin1(kTemporaryWaveName));
    // An earlier conversion's file must not pass for this one's when the engine writes none.
    QFile::remove(wave);
    if (QFileInfo::exists(wave)) {
        return fail(QStringLiteral("The temporary file %1 cannot be replaced.").arg(native(wave)));
    }

    std::vector<std::uint8_t> descriptor(SSTV_MP3_DESCRIPTOR_BYTES, 0);
    const bool loaded = engine.LoadMp3ToBuffer(QFile::encodeName(native(file)).constData(), descriptor.data()) == 1;
    const bool written =
        engine.WriteSBFileToWaveFile(descriptor.data(), QFile::encodeName(native(wave)).constData()) == 1;

    WriteToSyslogWindow(native(file));
    WriteToSyslogWindow(native(wave));
    QString values;
    for (std::size_t offset : {8, 12, 16}) {
        values += QString::number(descriptorValue(descriptor, offset)) + QLatin1Char(' ');
    }
    WriteToSyslogWindow(values);
    if (!loaded) {
        return fail(QStringLiteral("It is not an MP3 sound file, or it is damaged."));
    }
    if (!written || !QFileInfo(wave).isFile()) {
        return fail(QStringLiteral("Its sound could not be written to %1.").arg(native(wave)));
    }
    return Mp3Conversion{wave, QString()};
}

AudioFileReader::AudioFileReader(engine::SstvEngineApi& engine, Request request, QObject* parent)
    : QObject(parent), engine_(engine), request_(std::move(request)) {
    connect(this, &AudioFileReader::workerEnded, this,
            [this](const QString& problem) {
                running_ = false;
                worker_.join();
                emit finished(problem);
            },
            Qt::QueuedConnection);
}

void AudioFileReader::start() {
    if (!started_) {
        started_ = true;
        worker_ = std::jthread([this](std::stop_token stop) { Event_Run(std::move(stop)); });
    }
}

WavLayout AudioFileReader::layout() const {
    const std::scoped_lock lock(layoutLock_);
    return layout_;
}

AudioFileReader::~AudioFileReader() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void AudioFileReader::Event_Run(std::stop_token stop) {
    QString problem;
    try {
        problem = readAndHandOver(stop);
    } catch (const std::bad_alloc&) {
        problem = QStringLiteral("There is not enough memory for its sound.");
    } catch (const std::exception& error) {
        problem = QString::fromLocal8Bit(error.what());
    }
    if (!stop.stop_requested()) {
        emit workerEnded(problem);
    }
}

QString AudioFileReader::readAndHandOver(const std::stop_token& stop) {
    QString file = request_.file;
    if (QString problem = unusableAudioFileReason(file); !problem.isEmpty()) {
        return problem;
    }
    // An MP3 file's sound as the engine converted it: minutes of sound take megabytes, so the file
    // goes as soon as its samples are read, or the read fails or stops (also when the program quits).
    QString convertedWave;
    const auto removeConverted = qScopeGuard([&convertedWave] {
        if (!convertedWave.isEmpty()) {
            QFile::remove(convertedWave);
        }
    });
    if (isMp3FileName(file)) {
        emit converting();
        const Mp3Conversion converted = convertMp3ToWave(engine_, file);
        if (converted.wave.isEmpty()) {
            return converted.problem;
        }
        convertedWave = converted.wave;
        file = converted.wave;
        if (QString problem = unusableAudioFileReason(file); !problem.isEmpty()) {
            return QStringLiteral("Its converted sound is unusable: ") + problem;
        }
        WriteToSyslogWindow(QStringLiteral("converted ") + native(file));
    }
    if (stop.stop_requested()) {
        return {};
    }

    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly)) {
        return QStringLiteral("It cannot be read: ") + stream.errorString();
    }
    const WavReadResult read = readLayout(stream);
    if (!read.layout) {
        return QStringLiteral("It is not a WAV or MP3 sound file that can be read (%1).").arg(read.problem);
    }
    const WavLayout& layout = *read.layout;
    if (layout.sampleRate < kLowestDecoderRate || layout.sampleRate > kHighestDecoderRate) {
        return QStringLiteral("The decoder does not take its sample rate of %1 Hz.").arg(layout.sampleRate);
    }
    const std::size_t skip =
        request_.startKind == 1 ? autoStartSkipFrames(request_.autoStartOffsetSeconds, layout) : 0;
    const std::size_t frames = layout.frameCount() - std::min(skip, layout.frameCount());
    const std::size_t frameBytes = layout.bytesPerFrame();
    if (!stream.seek(qint64(layout.dataOffset + skip * frameBytes))) {
        return QStringLiteral("It cannot be read: ") + stream.errorString();
    }

    // The engine decodes the file as the pieces come, holding a few seconds of it at most: the
    // program's memory is the same for minutes of sound and for hours.
    {
        const std::scoped_lock lock(layoutLock_);
        layout_ = layout;
    }
    emit layoutRead();
    if (engine_.SstvDecodeBlockBegin(std::int64_t(frames), request_.startKind, layout.sampleRate) < 0) {
        return QStringLiteral("The decoder does not take its sample rate of %1 Hz.").arg(layout.sampleRate);
    }
    emit decoding();
    // Whatever ends the read before the last piece (a stop, a failed read) ends the engine's decode
    // with what it has: it would otherwise wait for the rest.
    bool handedAll = frames == 0;
    const auto endDecode = qScopeGuard([&] {
        if (!handedAll) {
            try {
                engine_.SstvDecodeNextBlock(0, nullptr, 1);
            } catch (const std::exception&) {
                // The entry answered for every piece; the decode ends with the engine at the latest.
            }
        }
    });

    const std::size_t framesPerPiece =
        std::max<std::size_t>(1, std::min(kPieceBytes / frameBytes, kPieceSamples));
    std::vector<std::uint8_t> piece(framesPerPiece * frameBytes);
    std::vector<std::int16_t> samples(framesPerPiece);
    std::size_t done = 0;
    while (done < frames) {
        if (stop.stop_requested()) {
            return {};
        }
        const std::size_t n = std::min(framesPerPiece, frames - done);
        const qint64 got = stream.read(reinterpret_cast<char*>(piece.data()), qint64(n * frameBytes));
        if (got != qint64(n * frameBytes)) {
            return QStringLiteral("It cannot be read: ") +
                   (got < 0 ? stream.errorString() : QStringLiteral("it ended early"));
        }
        convertFrames({piece.data(), n * frameBytes}, layout, {samples.data(), n});
        const bool last = done + n == frames;
        for (;;) {
            const std::int64_t taken =
                engine_.SstvDecodeNextBlock(std::int64_t(n), samples.data(), last ? 1 : 0);
            if (taken < 0) {
                handedAll = true; // stopped in the engine, or replaced by another decode: nothing more to say
                return {};
            }
            if (taken > 0) {
                break;
            }
            if (stoppedWithin(stop, kEngineFullWait)) {
                return {};
            }
        }
        done += n;
        handedAll = last;
    }
    return {};
}

} // namespace receive
