// The settings receive owns: the sound devices and volume, the tuning and its automatic limits, the
// modes it detects, the noise rules, the spectrum's colours and the count of pictures received per
// mode. Receive reads and changes them; the images subsystem reads the two noise rules of saving
// (prefsMaxNoiseToSave, prefsAppendNoiseToFilename) and never writes them.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

struct ReceiveSettings {
    // Sound devices: the row texts of the input and output device menus.
    QString defaultSoundInputDevice;
    QString defaultSoundOutputDevice;
    double prefsOutputVolume = 1.0;

    bool prefsAutoSkew = false;
    qint64 prefsLastSstvMode = 0;

    // Tuning.
    qint64 prefsDefaultThreshold = 1500; // as the user sets it, 0 to 3000
    double prefsDefaultSkew = 1.0;
    double prefsDefaultOffset = 0.0; // milliseconds; 0 is the centre of the offset control
    bool prefsAutoMode = true;
    bool prefsAutoReceive = true;
    QList<qint64> sstvModesToNotDetect; // VIS codes
    qint64 prefsDefaultUserThreshold = 1500;
    bool prefsAutoOffset = false;

    QMap<qint64, qint64> receivedModesDict; // VIS code -> images received in that mode

    qint64 prefsAdaptiveFilter = 0; // 1 on, 0 off

    // Limits for taking over the engine's automatic skew and offset (0 = no limit).
    double prefsMinimumAutoSkew = 0.0;
    double prefsMinimumAutoOffset = 0.0;
    double prefsMaximumAutoSkew = 0.0;
    double prefsMaximumAutoOffset = 0.0;
    bool prefsResetSkewNewImage = false;

    // Spectrum display.
    QColor prefsSpectrumMarkerColor = QColor(0, 0, 255);
    QColor prefsSpectrumTickColor = QColor(0, 0, 0);
    QColor prefsSpectrumColor = QColor(255, 0, 0);
    QColor prefsSpectrumBackgroundColor = QColor(200, 200, 200);

    // Noise limits and rejection.
    double prefsMaxNoiseToSave = 1.0;
    double prefsNoiseToAbort = 1.0;
    double prefsPercentToCheck = 0.0;
    qint64 prefsNoiseThreshold = 64;
    bool prefsAppendNoiseToFilename = false;

    bool operator==(const ReceiveSettings&) const = default;
};
