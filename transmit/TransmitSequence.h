// Sending the transmit image: PTT, the engine switched to the transmit mode, the image scaled into
// the transmit bitmap, the engine's transmission with the call sign in CW after it when so set, and
// the status messages of its start and abort. The engine sends on its own threads; the poll's
// transmit step (TransmitStatus) ends the transmission when the engine reports its output done.
#pragma once

#include "transmit/CwTone.h"
#include "transmit/TransmitLink.h"
#include "transmit/TransmitNeighbours.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace transmit {

// The pause after the image when no call sign follows, and the limits of the pause before one.
inline constexpr double kPauseWithoutCall = 2.0;
inline constexpr double kShortestCallDelay = 0.1;
inline constexpr double kLongestCallDelay = 2.0;

class TransmitSequence {
public:
    // settings: the call sign after the image and the pause before it, which it keeps within its
    // limits; they outlive it.
    TransmitSequence(TransmitNeighbours& neighbours, TransmitSettings& settings, TransmitLink& link,
                     CwTone& cw)
        : neighbours_(neighbours), settings_(settings), link_(link), cw_(cw) {}

    // The Transmit button: the image sent in the mode of the transmit menu's row, whose text names
    // it in "TXSTART ". A second press restarts the engine's output. Without a sound output nothing
    // is keyed or started (a transmission still running is aborted): returns why.
    std::optional<QString> Transmit(std::int64_t transmitRow, const QString& transmitModeName,
                                    const QImage& image);
    // Abort: the engine stops at once, the transmission ends, PTT drops, "TXABORT"; also when
    // nothing is being sent.
    void Abort();

    // The engine's mode becomes the transmit mode, through the receive mode menu, which keeps it
    // afterwards; the status snapshot learns it before the next poll.
    void selectTransmitMode(std::int64_t transmitRow);
    // The image, stretched to the current mode's size, into the transmit bitmap's top-left corner;
    // the rest of the bitmap keeps what it held. Nothing for a mode outside the engine's list.
    void SetTransmitPictureForMode(const QImage& image);
    // Starts the engine's transmission, with the call sign in CW after it when so set.
    void StartTransmit();

    // The receive menu's row before the last switch to a transmit mode.
    std::int64_t savedRxMode = 0;
    // The size of the mode the bitmap was last prepared for; 0 until then.
    std::int64_t transmitPictureWidth = 0;
    std::int64_t transmitPictureHeight = 0;

private:
    TransmitNeighbours& neighbours_;
    TransmitSettings& settings_;
    TransmitLink& link_;
    CwTone& cw_;
};

} // namespace transmit
