// Shared fixtures of the preferences tests.
#pragma once

#include "app/core/PrefsFile.h"

#include <QFile>
#include <type_traits>

namespace prefs_test {

// Settings in which every stored field differs from its default and passes
// the repair rules unchanged, including negative integers and a 255-byte text.
inline AppSettings everyFieldChanged() {
    AppSettings s;
    s.defaultSoundInputDevice = "USB Audio CODEC";
    s.defaultSoundOutputDevice = "Built-in Output";
    s.prefsAutoSkew = true;
    s.prefsAutoSave = true;
    s.prefsSaveDirectory = "/home/op/SSTV images";
    s.prefsSaveFormat = 1;
    s.prefsJpegQuality = 85;
    s.prefsLastSstvMode = -1;
    s.noUpdateCheck = true;
    s.lastUpdateCheckVersion = 271;
    s.prefsDefaultThreshold = 1000;
    s.prefsDefaultSkew = 1.000123456789;
    s.prefsDefaultOffset = -12.375;
    s.prefsAutoMode = false;
    s.prefsAutoReceive = false;
    s.sstvModesToNotDetect = {44, 8, 44, 96};
    s.prefsDefaultUserThreshold = 1200;
    s.prefsOutputVolume = 0.0;
    s.prefsCallSign = "DL1ABC";
    s.receivedModesDict = {{44, 12}, {60, 3}, {96, 1}};
    s.prefsInvertScrollWheelPolarity = true;
    s.prefsSerialPort = "/dev/ttyUSB0";
    s.prefsDtrRts = 1;
    s.prefsAdaptiveFilter = 1;
    s.prefsAddInfoUnderSavedImage = true;
    s.prefsUdpStatusPort = 50007;
    s.prefsAutoOffset = true;
    s.prefsHideTooltips = true;
    s.prefsTransmitHeader = true;
    s.prefsTransmitHeaderGradient = true;
    s.prefsHeaderText = QString::fromUtf8("CQ SSTV de DL1ABC \xC3\xA4\xC3\xB6\xC3\xBC");
    s.prefsHeaderColor = QColor(1, 2, 3);
    s.prefsHeaderTextColor = QColor(250, 251, 252);
    s.prefsTransmitImageDirectory = QString(255, QChar('t'));
    s.prefsMinimumAutoSkew = 0.999;
    s.prefsMinimumAutoOffset = -5.5;
    s.prefsMaximumAutoSkew = 1.001;
    s.prefsMaximumAutoOffset = 5.5;
    s.prefsResetSkewNewImage = true;
    s.prefsSpectrumMarkerColor = QColor(10, 20, 30);
    s.prefsSpectrumTickColor = QColor(40, 50, 60);
    s.prefsSpectrumColor = QColor(70, 80, 90);
    s.prefsSpectrumBackgroundColor = QColor(100, 110, 120);
    s.prefsCategoriesDirectory = "/home/op/categories";
    s.prefsPositionMainTop = -20;
    s.prefsPositionMainLeft = -1600;
    s.prefsPositionMainWidth = 1000;
    s.prefsPositionMainHeight = 712;
    s.prefsPositionGalleryTop = 40;
    s.prefsPositionGalleryLeft = 50;
    s.prefsPositionGalleryWidth = 600;
    s.prefsPositionGalleryHeight = 500;
    s.prefsLastSstvTransmitMode = 7;
    s.prefsSendCallAfterImage = true;
    s.prefsCwWPM = 25;
    s.callsignDelay = 1.25;
    s.prefsMaxNoiseToSave = 0.35;
    s.prefsNoiseToAbort = 0.8;
    s.prefsPercentToCheck = 12.5;
    s.prefsNoiseThreshold = 200;
    s.prefsAppendNoiseToFilename = true;
    s.prefsTxPPM = -3.25;
    s.prefsAutoSwitchGalleryReceive = true;
    s.prefsUnoPlugin = true;
    s.prefsUseLoopback = 1;
    s.prefsFtpMode = 3;
    s.prefsFtpN = 9;
    s.prefsFtpPassword = "p&ss w?rd";
    s.prefsFtpUrl = "ftp.example.org/sstv/";
    s.prefsFtpUsername = "op";
    s.prefsFtpLastN = 5;
    s.prefsftpSftp = true;
    s.prefsToneFreq = 1000;
    s.prefsUseFont = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans"};
    s.prefslastUsedFont = "DejaVu Serif";
    return s;
}

// Copies one field of the layout from one set of settings to another.
inline void copyField(const prefs::PrefsField& f, const AppSettings& from, AppSettings& to) {
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                to.*member = from.*member;
        },
        f.member);
}

// Whether one field of the layout holds the same value in both.
inline bool sameField(const prefs::PrefsField& f, const AppSettings& a, const AppSettings& b) {
    return std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), std::monostate>)
                return true;
            else
                return a.*member == b.*member;
        },
        f.member);
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// count bytes of a fixed pseudo-random sequence: a damaged file as random bytes, the same in every run.
inline QByteArray randomBytes(int count, quint32 seed) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = char(seed >> 24);
    }
    return bytes;
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace prefs_test
