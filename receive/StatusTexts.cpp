/*
 * Turns figures of the engine's status into the texts shown to the user, and one into a status
 * message. The functions hold no state and touch no display; the caller passes in the figures and
 * places the result. Two private helpers fix the form of offsets and threshold figures, so that
 * the same quantity reads alike wherever it appears.
 */
#include "receive/StatusTexts.h"

#include "common/NumberFormat.h"
#include "receive/DecodeState.h"

namespace receive {

namespace {

QString hertz(double value) {
    return FormatNumber(value, u"-###");
}

QString thresholdFigure(std::int64_t engineFigure) {
    // The engine's scale runs opposite to the user's: an engine figure of 1000 is shown as 2000,
    // and a smaller one as a higher number.
    return FormatNumber(double(3000 - engineFigure), u"#####");
}

} // namespace

std::optional<QString> decodeStateText(std::int64_t state, std::int64_t linesReceived,
                                       double usedFreqOffset) {
    // The line count and the offset enter only the receiving text; in the other states their
    // values do not matter.
    switch (state) {
    case SSTV_DECODE_WAITING_FOR_VIS:
        return QStringLiteral("Waiting for VIS Code");
    case SSTV_DECODE_RECEIVING:
        return QStringLiteral("Getting image line ") + QString::number(linesReceived) +
               QStringLiteral(" with offset ") + hertz(usedFreqOffset) + QStringLiteral(" Hz");
    case SSTV_DECODE_IDLE:
        return QStringLiteral("Idle");
    case SSTV_DECODE_IMAGE_DONE:
        return QStringLiteral("Image Done");
    case SSTV_DECODE_STARTING:
        return QStringLiteral("Starting to get image");
    case SSTV_DECODE_FINISHED:
        return QStringLiteral("Receive Finished");
    case SSTV_DECODE_NOISE_ABORT:
        return QStringLiteral("Noise Abort");
    default:
        return std::nullopt;
    }
}

// Short: the status line is 313 pixels wide, and a longer text is cut off at the window's edge.
QString soundInputLostText() {
    return QStringLiteral("No sound from the input: trying again");
}

QString lastOffsetText(double usedFreqOffset, double figureOfMerit) {
    return QStringLiteral("Last Offset ") + hertz(usedFreqOffset) + QStringLiteral(" Hz") +
           QStringLiteral("   Noise: ") + FormatNumber(figureOfMerit, u"0.0000");
}

QString thresholdText(std::int64_t requiredThreshold, std::int64_t minDisplayStd,
                      std::int64_t minDetectedStdDev) {
    // Engine figures 1000, 1200 and 900 read "2000 [1800] 2100".
    return thresholdFigure(requiredThreshold) + QStringLiteral(" [") + thresholdFigure(minDisplayStd) +
           QStringLiteral("] ") + thresholdFigure(minDetectedStdDev);
}

QString ignoredVisText(std::int64_t code, const QString& modeName) {
    // The code is written in decimal, so 0x2C reads 44.
    return QStringLiteral("Ignored VIS code ") + QString::number(code) + QLatin1Char(' ') + modeName;
}

QString windowTitle(std::int64_t decodeBlockLength, std::int64_t decodeBlockInPtr, std::int64_t sampleRate,
                    std::int64_t bitSize, std::int64_t numChannels) {
    // A block length of zero or less means no file is being decoded, and the other figures are
    // then not used.
    if (decodeBlockLength <= 0) {
        return QString::fromLatin1(kProgramTitle);
    }
    return QStringLiteral("SSTV decoding audio file sample ") + QString::number(decodeBlockInPtr) +
           QStringLiteral(" of ") + QString::number(decodeBlockLength) + QStringLiteral("  ") +
           QString::number(sampleRate) + QStringLiteral(" Hz ") + QString::number(bitSize) +
           QStringLiteral(" bits ") + QString::number(numChannels) + QStringLiteral(" channels");
}

QString freqOffsetMessage(double usedFreqOffset) {
    // This uses the same rounding as the status label, so the message and the display agree on the
    // offset.
    return QStringLiteral("FREQOFFSET ") + hertz(usedFreqOffset);
}

} // namespace receive
