// The settings transmit owns: the call sign and CW identification, the PTT line, the transmit mode,
// the clock correction and the SDR program's link. Transmit reads and changes them; the editor reads
// the call sign (its call-sign text object) and never writes it.
#pragma once

#include <QString>

struct TransmitSettings {
    QString prefsCallSign;

    // PTT.
    QString prefsSerialPort;
    qint64 prefsDtrRts = 0; // 0 DTR, any other value RTS

    // Transmitting and CW identification.
    qint64 prefsLastSstvTransmitMode = 0;
    bool prefsSendCallAfterImage = false;
    qint64 prefsCwWPM = 20;
    double callsignDelay = 0.5; // seconds between the image and the CW call sign
    qint64 prefsToneFreq = 1750;

    double prefsTxPPM = 0.0;

    // The SDR program's link.
    bool prefsUnoPlugin = false;
    qint64 prefsUseLoopback = 0;

    bool operator==(const TransmitSettings&) const = default;
};
