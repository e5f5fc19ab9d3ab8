#include "transmit/TransmitWavExport.h"

#include "engine/SstvEngineApi.h"

#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace transmit {
namespace {

constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kHeaderBytesAfterSize = 36;

void put32(QByteArray& bytes, std::uint32_t value) {
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

void put16(QByteArray& bytes, std::uint16_t value) {
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

// Writes the header and the samples into the opened file and puts it in place.
QString writeWave(QSaveFile& file, std::span<const std::int16_t> samples) {
    const QByteArray header = waveHeader(std::uint32_t(samples.size()));
    if (file.write(header) != header.size()) {
        file.cancelWriting();
        return file.errorString();
    }
    // The engine's samples are in the machine's order; the file's are little-endian.
    const char* bytes = reinterpret_cast<const char*>(samples.data());
    std::vector<std::int16_t> little;
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        little.resize(samples.size());
        qToLittleEndian<std::int16_t>(samples.data(), qsizetype(samples.size()), little.data());
        bytes = reinterpret_cast<const char*>(little.data());
    }
    const auto length = qint64(samples.size_bytes());
    if (file.write(bytes, length) != length) {
        file.cancelWriting();
        return file.errorString();
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace

QByteArray waveHeader(std::uint32_t sampleCount) {
    const std::uint32_t dataBytes = sampleCount * kBytesPerFrame;
    QByteArray header;
    header.reserve(44);
    header.append("RIFF", 4);
    put32(header, dataBytes + kHeaderBytesAfterSize);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    put32(header, 16); // the format chunk's length
    put16(header, 1);  // PCM
    put16(header, kChannels);
    put32(header, kSampleRate);
    put32(header, kSampleRate * kBytesPerFrame);
    put16(header, kBytesPerFrame);
    put16(header, kBitsPerSample);
    header.append("data", 4);
    put32(header, dataBytes);
    return header;
}

QString writeWaveFile(const QString& path, std::span<const std::int16_t> samples) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    return writeWave(file, samples);
}

QString TransmitWavExport::exportTo(const QString& path, std::int64_t transmitRow, const QImage& image) {
    // The file first: one that cannot be made leaves the engine's mode as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    sequence_.selectTransmitMode(transmitRow);
    sequence_.SetTransmitPictureForMode(image);
    // Zeroed, so that an engine that reported more than it wrote could not put stale memory in the
    // file.
    std::vector<std::int16_t> buffer(std::size_t(kRenderBufferSamples), 0);
    const std::int64_t rendered =
        neighbours_.engine().SstvStartTransmit(buffer.data(), kRenderBufferSamples, 0.0);
    const auto count = std::size_t(std::clamp<std::int64_t>(rendered, 0, kRenderBufferSamples));
    return writeWave(file, std::span<const std::int16_t>(buffer.data(), count));
}

} // namespace transmit
