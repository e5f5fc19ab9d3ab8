// The transmission of the transmit image as a WAV file instead of on the air: the engine renders
// it (the image only, without the pause and call sign that may follow it on the air) into a buffer,
// and the file gets a 44-byte PCM header and the samples: 16-bit mono at 44,100 Hz.
#pragma once

#include "transmit/TransmitSequence.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace transmit {

// The render buffer: 100,000,000 bytes, 50,000,000 samples, 18 min 53.8 s of sound.
inline constexpr std::int64_t kRenderBufferSamples = 50'000'000;

// The 44 bytes before `sampleCount` 16-bit mono samples at 44,100 Hz, little-endian.
QByteArray waveHeader(std::uint32_t sampleCount);

// Writes the header and the samples to the file through a temporary file that replaces it only
// when everything was written, so a failure keeps any earlier file and never leaves one cut short.
// Why it failed, in plain words, or an empty text.
QString writeWaveFile(const QString& path, std::span<const std::int16_t> samples);

class TransmitWavExport {
public:
    TransmitWavExport(TransmitNeighbours& neighbours, TransmitSequence& sequence)
        : neighbours_(neighbours), sequence_(sequence) {}

    // Switches the engine to the mode of the transmit menu's row as the Transmit button does (but
    // keys nothing and announces nothing), prepares the transmit bitmap from the image, renders the
    // transmission and writes it to the file. Why the file could not be written, or an empty text.
    // A transmission on the air goes on unchanged: the engine copied its picture and mode at its
    // start.
    QString exportTo(const QString& path, std::int64_t transmitRow, const QImage& image);

private:
    TransmitNeighbours& neighbours_;
    TransmitSequence& sequence_;
};

} // namespace transmit
