// CW, the steady tone and the transmit clock correction: what the "Transmit" page's CW and tone
// buttons, its ppm field and the transmit sequence hand the engine, and the rules that turn the
// settings into the values sent.
#pragma once

#include "transmit/TransmitLink.h"
#include "transmit/TransmitNeighbours.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct TransmitSettings;

namespace transmit {

// The message when nothing can be sent because the engine plays on no output device; the engine's
// reason goes under it.
inline const QString kSoundOutputNotOpened = QStringLiteral("The sound output could not be opened");

// Why the engine cannot play on an output device now (none listed or chosen, one that failed to open
// or went away), or nothing when it can. Asked before the transmitter is keyed: without a device a
// transmission, CW or the tone would run silently on the engine's clock with the transmitter keyed.
std::optional<QString> soundOutputProblem(TransmitNeighbours& neighbours);

// The CW tone's pitch the engine is asked for.
inline constexpr std::int64_t kCwToneHz = 800;

// The CW speed sent for the speed setting: the setting, or 20 words per minute below 5.
std::int64_t cwSpeed(std::int64_t wpmSetting);

// The tone frequency the tone button keys for the setting: 1750 Hz below 10, 9999 above 9999.
std::int64_t keyedToneFrequency(std::int64_t toneSetting);

// The characters in UTF-8 bytes as the engine counts them: every byte that does not continue a
// character begins one.
std::int64_t utf8CharacterCount(const QByteArray& utf8);

// The pause before the call sign for each position of the delay slider (0 to 19): 0.1 to 2.0 s in
// steps of 0.1 s, each the double nearest its tenth, so that it reads back as the same position.
double callDelayForSlider(int position);
// The slider position of a stored pause: tenths less one, fractions dropped; a pause a hair below a
// tenth (as arithmetic leaves it) still counts as that tenth.
int callDelaySliderValue(double seconds);
// The pause as the label beside the slider shows it: plain decimal, "0.8", "2".
QString callDelayText(double seconds);

class CwTone {
public:
    // settings: the CW speed read when sending and the tone frequency and ppm correction it stores;
    // they outlive it.
    CwTone(TransmitNeighbours& neighbours, TransmitSettings& settings, TransmitLink& link)
        : neighbours_(neighbours), settings_(settings), link_(link) {}

    // Hands the text to the engine as CW at the speed setting, after whatever it is sending; keys
    // nothing. Texts of any length go whole, as their UTF-8 bytes and a NUL.
    void SendCwString(const QString& text);
    // "Send CW" and "CW ID": CW the user started, with PTT keyed; the poll's transmit step drops PTT
    // when the engine's output is done (TransmitStatus). Without a sound output nothing is keyed or sent: returns why.
    std::optional<QString> sendKeyedCw(const QString& text);
    // A continuous tone on the output, 0 stops it.
    void SetOutputToneFrequency(double hz);
    // The tone button down (tone, then PTT on) or up (tone off, then PTT off). The stored frequency
    // is first brought into 10 to 9999 Hz. Down without a sound output keys nothing: returns why.
    std::optional<QString> keyTone(bool down);
    // The transmit clock correction: the engine first, then the setting.
    void SetTxPPM(double ppm);

private:
    TransmitNeighbours& neighbours_;
    TransmitSettings& settings_;
    TransmitLink& link_;
};

} // namespace transmit
