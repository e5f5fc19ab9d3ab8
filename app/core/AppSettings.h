// Every setting of the station, as typed fields with their defaults.
// The application object carries them (App derives from AppSettings) and the
// preferences file reads and writes them. The initial values below are the
// values a first start without a preferences file runs with.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct AppSettings {
    // Sound devices: the row texts of the input and output device menus.
    QString defaultSoundInputDevice;
    QString defaultSoundOutputDevice;

    // Reception and saving.
    bool prefsAutoSkew = false;
    bool prefsAutoSave = false;
    QString prefsSaveDirectory;
    qint64 prefsSaveFormat = 0; // 0 JPEG, any other value PNG
    qint64 prefsJpegQuality = 100;
    qint64 prefsLastSstvMode = 0;

    // Latest-version check.
    bool noUpdateCheck = false;
    qint64 lastUpdateCheckVersion = 0;

    // Tuning.
    qint64 prefsDefaultThreshold = 1500; // as the user sets it, 0 to 3000
    double prefsDefaultSkew = 1.0;
    double prefsDefaultOffset = 0.0; // milliseconds; 0 is the centre of the offset control
    bool prefsAutoMode = true;
    bool prefsAutoReceive = true;
    QList<qint64> sstvModesToNotDetect; // VIS codes
    qint64 prefsDefaultUserThreshold = 1500;

    double prefsOutputVolume = 1.0;
    QString prefsCallSign;
    QMap<qint64, qint64> receivedModesDict; // VIS code -> images received in that mode
    bool prefsInvertScrollWheelPolarity = false;

    // PTT and engine filtering.
    QString prefsSerialPort;
    qint64 prefsDtrRts = 0;         // 0 DTR, any other value RTS
    qint64 prefsAdaptiveFilter = 0; // 1 on, 0 off

    bool prefsAddInfoUnderSavedImage = false;
    qint64 prefsUdpStatusPort = 0;
    bool prefsAutoOffset = false;
    bool prefsHideTooltips = false;

    // Editor header bar.
    bool prefsTransmitHeader = false;
    bool prefsTransmitHeaderGradient = false;
    QString prefsHeaderText;
    QColor prefsHeaderColor = QColor(255, 255, 0);
    QColor prefsHeaderTextColor = QColor(0, 0, 0);

    QString prefsTransmitImageDirectory;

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

    QString prefsCategoriesDirectory;

    // Stored window frames (written, never applied).
    qint64 prefsPositionMainTop = 0;
    qint64 prefsPositionMainLeft = 0;
    qint64 prefsPositionMainWidth = 0;
    qint64 prefsPositionMainHeight = 0;
    qint64 prefsPositionGalleryTop = 0;
    qint64 prefsPositionGalleryLeft = 0;
    qint64 prefsPositionGalleryWidth = 0;
    qint64 prefsPositionGalleryHeight = 0;

    // Transmitting and CW identification.
    qint64 prefsLastSstvTransmitMode = 0;
    bool prefsSendCallAfterImage = false;
    qint64 prefsCwWPM = 20;
    double callsignDelay = 0.5; // seconds between the image and the CW call sign

    // Noise limits and rejection.
    double prefsMaxNoiseToSave = 1.0;
    double prefsNoiseToAbort = 1.0;
    double prefsPercentToCheck = 0.0;
    qint64 prefsNoiseThreshold = 64;
    bool prefsAppendNoiseToFilename = false;

    double prefsTxPPM = 0.0;
    bool prefsAutoSwitchGalleryReceive = false;
    bool prefsUnoPlugin = false;
    qint64 prefsUseLoopback = 0;

    // Uploads.
    qint64 prefsFtpMode = 0; // 0 "Off" to 4 "Timestamped"
    qint64 prefsFtpN = 4;
    QString prefsFtpPassword;
    QString prefsFtpUrl;
    QString prefsFtpUsername;
    qint64 prefsFtpLastN = 0;
    bool prefsftpSftp = false;

    qint64 prefsToneFreq = 1750;

    // Editor fonts.
    QStringList prefsUseFont; // empty means every font
    QString prefslastUsedFont;

    bool operator==(const AppSettings&) const = default;
};
