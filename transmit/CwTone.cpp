#include "transmit/CwTone.h"

#include "common/SoundBreaks.h"
#include "common/TransmitSettings.h"
#include "engine/SoundReport.h"
#include "engine/SstvEngineApi.h"

#include <QLocale>
#include <cmath>

namespace transmit {
namespace {

constexpr std::int64_t kSlowestCwSpeed = 5;
constexpr std::int64_t kDefaultCwSpeed = 20;
constexpr std::int64_t kLowestTone = 10;
constexpr std::int64_t kHighestTone = 9999;
constexpr std::int64_t kDefaultTone = 1750;
// How far below a whole tenth a stored pause may lie and still count as it.
constexpr double kTenthTolerance = 1e-9;

std::optional<QString> soundOutputProblem(const engine::SoundReport& sound) {
    if (sound.outputUnusable) {
        return sound.outputReason();
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> soundOutputProblem(TransmitNeighbours& neighbours) {
    return soundOutputProblem(engine::SoundReport::fetch(neighbours.engine()));
}

std::int64_t cwSpeed(std::int64_t wpmSetting) {
    return wpmSetting < kSlowestCwSpeed ? kDefaultCwSpeed : wpmSetting;
}

std::int64_t keyedToneFrequency(std::int64_t toneSetting) {
    std::int64_t hz = toneSetting < kLowestTone ? kDefaultTone : toneSetting;
    if (hz > kHighestTone) {
        hz = kHighestTone;
    }
    return hz;
}

std::int64_t utf8CharacterCount(const QByteArray& utf8) {
    std::int64_t count = 0;
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

double callDelayForSlider(int position) {
    // (v + 1) / 10 rather than v / 10 + 0.1: the sum lands a hair off the tenth (0.7999999999999999
    // for 7), which the opening would turn into the position below.
    return (position + 1) / 10.0;
}

int callDelaySliderValue(double seconds) {
    return int(std::trunc(seconds * 10.0 - 1.0 + kTenthTolerance));
}

QString callDelayText(double seconds) {
    return QString::number(seconds, 'g', QLocale::FloatingPointShortest);
}

void CwTone::SendCwString(const QString& text) {
    // The bytes of the whole text; constData() ends them with a NUL, which the engine never reads
    // past.
    const QByteArray utf8 = text.toUtf8();
    neighbours_.engine().FillSoundOutputFromCW(kCwToneHz, cwSpeed(settings_.prefsCwWPM),
                                               utf8CharacterCount(utf8), utf8.constData());
}

std::optional<QString> CwTone::sendKeyedCw(const QString& text) {
    const engine::SoundReport sound = engine::SoundReport::fetch(neighbours_.engine());
    if (std::optional<QString> problem = soundOutputProblem(sound)) {
        return problem;
    }
    // CW sent on its own is counted for breaks like a picture; CW keyed during a transmission
    // plays within it and is counted with it.
    if (!link_.inTransmitMode()) {
        link_.outputBreaks().start(sound.outputBreaks, SoundBreaks::Carrying::Cw);
    }
    link_.setDidSendCw(true);
    link_.SetPtt(true);
    SendCwString(text);
    return std::nullopt;
}

void CwTone::SetOutputToneFrequency(double hz) {
    neighbours_.engine().SstvOutputToneFrequency(hz);
}

std::optional<QString> CwTone::keyTone(bool down) {
    settings_.prefsToneFreq = keyedToneFrequency(settings_.prefsToneFreq);
    if (down) {
        if (std::optional<QString> problem = soundOutputProblem(neighbours_)) {
            return problem;
        }
        SetOutputToneFrequency(double(settings_.prefsToneFreq));
        link_.SetPtt(true);
    } else {
        SetOutputToneFrequency(0.0);
        link_.SetPtt(false);
    }
    return std::nullopt;
}

void CwTone::SetTxPPM(double ppm) {
    neighbours_.engine().SetTransmitPPM(ppm);
    settings_.prefsTxPPM = ppm;
}

} // namespace transmit
