// audio-file-memory-bench: the station's resident memory while it reads a long WAV file for decoding,
// the way File > "Decode Audio File..." reads it (AudioFileReader, on its worker, into the engine).
// It writes the file first (quiet noise, 16-bit PCM), then prints the process's resident memory when
// idle, its peak during the read and the handover, and once the engine has the block; the peak
// should be the block's size once and a few megabytes (the samples are converted straight into the
// engine's own block), never a second copy or the file on top.
//
//   audio-file-memory-bench FILE.wav [MINUTES [RATE [CHANNELS]]]   default: 120 minutes, 44100 Hz, 1
#include "ProcessMemory.h"
#include "engine/SstvEngineApi.h"
#include "receive/AudioFileReader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(char(value >> (8 * i)));
    }
}

// Writes the WAV file a second at a time, so that writing it costs this process no memory.
bool writeNoiseWav(const QString& path, std::size_t frames, int rate, int channels) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const std::uint32_t dataBytes = std::uint32_t(frames * std::size_t(channels) * 2);
    QByteArray header("RIFF");
    putLe(header, 36 + dataBytes, 4);
    header.append("WAVEfmt ");
    putLe(header, 16, 4);
    putLe(header, 1, 2);
    putLe(header, std::uint32_t(channels), 2);
    putLe(header, std::uint32_t(rate), 4);
    putLe(header, std::uint32_t(rate * channels * 2), 4);
    putLe(header, std::uint32_t(channels * 2), 2);
    putLe(header, 16, 2);
    header.append("data");
    putLe(header, dataBytes, 4);
    file.write(header);
    std::vector<std::int16_t> second(std::size_t(rate) * std::size_t(channels));
    std::uint32_t x = 22222u;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(frames - done, std::size_t(rate));
        for (std::size_t i = 0; i < n * std::size_t(channels); ++i) {
            x = x * 1664525u + 1013904223u;
            second[i] = std::int16_t(std::int32_t(x >> 16) % 2001 - 1000);
        }
        if (file.write(reinterpret_cast<const char*>(second.data()), qint64(n * std::size_t(channels) * 2)) < 0) {
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const double minutes = argc > 2 ? std::atof(argv[2]) : 120.0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    const int channels = argc > 4 ? std::atoi(argv[4]) : 1;
    if (argc < 2 || !(minutes > 0.0) || rate < 8000 || rate > 96000 || channels < 1 || channels > 2) {
        std::fprintf(stderr, "usage: audio-file-memory-bench FILE.wav [MINUTES [RATE 8000..96000 [CHANNELS 1..2]]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::size_t frames = std::size_t(minutes * 60.0 * rate);
    if (!writeNoiseWav(path, frames, rate, channels)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    engine::SstvEngineApi engine(engine::SstvEngineApi::defaultLibraryPath());
    engine.CreateSstvBackgroundThread();
    const long idle = bench::statusKilobytes("VmRSS");
    std::printf("file: %.1f minutes at %d Hz, %d channel(s), %.0f MB; samples %.0f MB\n", minutes, rate, channels,
                double(frames) * channels * 2 / (1024.0 * 1024.0), double(frames) * 2 / (1024.0 * 1024.0));
    std::printf("idle:                     %8.1f MB\n", bench::megabytes(idle));

    receive::AudioFileReader reader(engine, receive::AudioFileReader::Request{path, 0, 0.0});
    QEventLoop waiting;
    QString problem;
    QObject::connect(&reader, &receive::AudioFileReader::finished, &waiting, [&](const QString& why) {
        problem = why;
        waiting.quit();
    });
    reader.start();
    waiting.exec();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "not read: %s\n", qUtf8Printable(problem));
        return 1;
    }
    std::printf("engine has the block:     %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmRSS")));
    std::printf("peak while reading:       %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    std::printf("peak above idle:          %8.1f MB\n",
                bench::megabytes(bench::statusKilobytes("VmHWM") - idle));
    engine.QuitSstvStuff();
    QFile::remove(path);
    return 0;
}
