// audio-file-memory-bench: the station's resident memory and the time taken while it decodes a long
// WAV file the way File > "Decode Audio File..." does (AudioFileReader, on its worker, handing the
// engine a piece at a time). It writes the file first (quiet noise, 16-bit PCM, with a Robot 36
// picture of colour bars at a given minute when the rate is 44,100 Hz), then prints the process's
// resident memory when idle and its peak while the file is decoded, the time the decode took and
// every picture the engine finished, with where in the file it ended. The peak should stay a few
// megabytes above idle whatever the file's length.
//
//   audio-file-memory-bench FILE.wav [MINUTES [RATE [CHANNELS [PICTURE_MINUTE]]]]
//   default: 120 minutes, 44100 Hz, 1 channel, the picture 7 minutes before the end
//   audio-file-memory-bench --write FILE.wav [MINUTES ...]   only writes the file (to encode it as MP3)
//   audio-file-memory-bench --decode FILE                    decodes a WAV or MP3 file as it is, and keeps it
#include "ProcessMemory.h"
#include "engine/SstvEngineApi.h"
#include "receive/AudioFileReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(char(value >> (8 * i)));
    }
}

std::uint32_t statusU32(const std::vector<std::uint8_t>& status, int offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, status.data() + offset, 4);
    return value;
}

// The mode's position in the engine's list, or -1.
int modeIndex(engine::SstvEngineApi& engine, const char* name) {
    std::vector<std::uint8_t> block(SSTV_MODE_BLOCK_BYTES);
    for (int i = 0; engine.GetSstvModeInfo(i, block.data()) == 1; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(block.data()) + SSTV_MODE_NAME, name) == 0) {
            return i;
        }
    }
    return -1;
}

// A Robot 36 transmission of eight colour bars, as the engine sends it at 44,100 Hz.
std::vector<std::int16_t> renderedPicture(engine::SstvEngineApi& engine) {
    const int mode = modeIndex(engine, "Robot 36");
    if (mode < 0) {
        return {};
    }
    static std::vector<std::uint32_t> bitmap(std::size_t(SSTV_BITMAP_WIDTH) * SSTV_BITMAP_HEIGHT);
    const std::uint32_t bars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                   0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    for (int y = 0; y < SSTV_BITMAP_HEIGHT; ++y) {
        for (int x = 0; x < SSTV_BITMAP_WIDTH; ++x) {
            bitmap[std::size_t(y) * SSTV_BITMAP_WIDTH + std::size_t(x)] = bars[std::min(7, x / 40)];
        }
    }
    engine.SetSstvTransmitBitmap(bitmap.data(), SSTV_BITMAP_WIDTH * 4, 4);
    engine.ChangeSstvMode(mode);
    std::vector<std::int16_t> sound(std::size_t(SSTV_TX_SAMPLE_RATE) * 40);
    sound.resize(std::size_t(engine.SstvStartTransmit(sound.data(), std::int64_t(sound.size()), 0.0)));
    return sound;
}

// Writes the WAV file a second at a time, so that writing it costs this process no memory; the
// picture, when there is one, is laid over the noise from frame `pictureAt` on.
bool writeNoiseWav(const QString& path, std::size_t frames, int rate, int channels,
                   const std::vector<std::int16_t>& picture, std::size_t pictureAt) {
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
            int value = std::int32_t(x >> 16) % 2001 - 1000;
            const std::size_t frame = done + i / std::size_t(channels);
            if (frame >= pictureAt && frame - pictureAt < picture.size()) {
                value = std::clamp(value + picture[frame - pictureAt], -32768, 32767);
            }
            second[i] = std::int16_t(value);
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
    const std::string option = argc > 1 ? argv[1] : "";
    const bool writeOnly = option == "--write";
    const bool decodeOnly = option == "--decode";
    if (writeOnly || decodeOnly) {
        --argc;
        ++argv;
    }
    const double minutes = argc > 2 ? std::atof(argv[2]) : 120.0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    const int channels = argc > 4 ? std::atoi(argv[4]) : 1;
    const double pictureMinute = argc > 5 ? std::atof(argv[5]) : minutes - 7.0;
    if (argc < 2 || (!decodeOnly && !(minutes > 0.0)) || rate < 8000 || rate > 96000 || channels < 1 ||
        channels > 2) {
        std::fprintf(stderr,
                     "usage: audio-file-memory-bench FILE.wav [MINUTES [RATE 8000..96000 [CHANNELS 1..2 "
                     "[PICTURE_MINUTE]]]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::size_t frames = std::size_t(minutes * 60.0 * rate);

    engine::SstvEngineApi engine(engine::SstvEngineApi::defaultLibraryPath());
    engine.CreateSstvBackgroundThread();
    std::vector<std::uint32_t> received(std::size_t(SSTV_BITMAP_WIDTH) * SSTV_BITMAP_HEIGHT);
    engine.SetSstvBitmap(received.data(), SSTV_BITMAP_WIDTH * 4, 4);
    engine.SetSstvThreshold(1500); // the program's default
    const std::vector<std::int16_t> picture = rate == SSTV_TX_SAMPLE_RATE && pictureMinute >= 0.0
                                                  ? renderedPicture(engine)
                                                  : std::vector<std::int16_t>();
    const auto pictureAt = std::size_t(pictureMinute * 60.0 * rate);
    if (!decodeOnly && !writeNoiseWav(path, frames, rate, channels, picture, pictureAt)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (writeOnly) {
        return 0;
    }
    const long idle = bench::statusKilobytes("VmRSS");
    if (!decodeOnly) {
        std::printf("file: %.1f minutes at %d Hz, %d channel(s), %.0f MB; samples %.0f MB\n", minutes, rate,
                    channels, double(frames) * channels * 2 / (1024.0 * 1024.0),
                    double(frames) * 2 / (1024.0 * 1024.0));
    }
    if (!picture.empty() && !decodeOnly) {
        std::printf("Robot 36 picture from minute %.2f to %.2f\n", pictureMinute,
                    pictureMinute + double(picture.size()) / rate / 60.0);
    }
    std::printf("idle:                     %8.1f MB\n", bench::megabytes(idle));

    QElapsedTimer clock;
    clock.start();
    receive::AudioFileReader reader(engine, receive::AudioFileReader::Request{path, 0, 0.0});
    QString problem;
    bool readEnded = false;
    std::int64_t fileRate = rate;
    double fileMinutes = minutes;
    QObject::connect(
        &reader, &receive::AudioFileReader::layoutRead, &reader, [&] {
            const receive::WavLayout layout = reader.layout();
            fileRate = layout.sampleRate;
            fileMinutes = double(layout.frameCount()) / double(layout.sampleRate) / 60.0;
            std::printf("sound read at %.1f s: %.1f minutes at %lld Hz, %lld channel(s)\n",
                        double(clock.elapsed()) / 1000.0, fileMinutes,
                        static_cast<long long>(layout.sampleRate), static_cast<long long>(layout.channels));
        });
    QObject::connect(&reader, &receive::AudioFileReader::finished, &reader, [&](const QString& why) {
        problem = why;
        readEnded = true;
    });
    reader.start();
    // The engine's status polled as the program polls it, a picture taken when it is finished.
    std::vector<std::uint8_t> status(SSTV_STATUS_BLOCK_BYTES);
    int pictures = 0;
    bool begun = false;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
        engine.GetSstvStatus(status.data());
        const std::uint32_t length = statusU32(status, SSTV_STATUS_DECODE_BLOCK_LENGTH);
        begun = begun || length > 0;
        const std::uint32_t state = statusU32(status, SSTV_STATUS_DECODE_STATE);
        if (state == SSTV_DECODE_FINISHED || state == SSTV_DECODE_NOISE_ABORT) {
            ++pictures;
            std::printf("picture %d %s at minute %.2f, %u lines\n", pictures,
                        state == SSTV_DECODE_FINISHED ? "finished" : "abandoned for noise",
                        double(statusU32(status, SSTV_STATUS_DECODE_BLOCK_IN_PTR)) / double(fileRate) / 60.0,
                        statusU32(status, SSTV_STATUS_NUM_LINES_RECEIVED));
            engine.SetSstvDecodeState(SSTV_DECODE_IDLE);
        }
        if (readEnded && (!problem.isEmpty() || (begun && length == 0) || (!decodeOnly && frames == 0))) {
            break;
        }
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "not decoded: %s\n", qUtf8Printable(problem));
        return 1;
    }
    std::printf("decoded in:               %8.1f s (%.0f times real time)\n", seconds,
                fileMinutes * 60.0 / seconds);
    std::printf("pictures:                 %8d\n", pictures);
    std::printf("peak while decoding:      %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    std::printf("peak above idle:          %8.1f MB\n",
                bench::megabytes(bench::statusKilobytes("VmHWM") - idle));
    engine.QuitSstvStuff();
    if (!decodeOnly) {
        QFile::remove(path);
    }
    return 0;
}
