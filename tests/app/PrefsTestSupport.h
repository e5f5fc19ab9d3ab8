// Shared fixtures of the preferences tests.
#pragma once

#include "common/PrefsFile.h"

#include <QFile>
#include <type_traits>

namespace prefs_test {

// The fields the file has had from the first, in their order: the golden file
// (tests/data/prefs-defaults.bin) holds their defaults, byte for byte. A subsystem added later
// appends its fields after them, so a file written before it is read whole and keeps that
// subsystem's defaults.
constexpr int kFirstFields = 76;

// Every field a whole file holds: the first ones and those appended since.
inline int allFields() {
    return static_cast<int>(prefs::prefsLayout().size());
}

// Settings in which every stored field differs from its default and passes
// the repair rules unchanged, including negative integers and a 255-byte text.
inline AppSettings everyFieldChanged() {
    AppSettings s;
    s.receive.defaultSoundInputDevice = "USB Audio CODEC";
    s.receive.defaultSoundOutputDevice = "Built-in Output";
    s.receive.prefsAutoSkew = true;
    s.images.prefsAutoSave = true;
    s.images.prefsSaveDirectory = "/home/op/SSTV images";
    s.images.prefsSaveFormat = 1;
    s.images.prefsJpegQuality = 85;
    s.receive.prefsLastSstvMode = -1;
    s.net.noUpdateCheck = true;
    s.net.lastUpdateCheckVersion = 271;
    s.receive.prefsDefaultThreshold = 1000;
    s.receive.prefsDefaultSkew = 1.000123456789;
    s.receive.prefsDefaultOffset = -12.375;
    s.receive.prefsAutoMode = false;
    s.receive.prefsAutoReceive = false;
    s.receive.sstvModesToNotDetect = {44, 8, 44, 96};
    s.receive.prefsDefaultUserThreshold = 1200;
    s.receive.prefsOutputVolume = 0.0;
    s.transmit.prefsCallSign = "DL1ABC";
    s.receive.receivedModesDict = {{44, 12}, {60, 3}, {96, 1}};
    s.station.prefsInvertScrollWheelPolarity = true;
    s.transmit.prefsSerialPort = "/dev/ttyUSB0";
    s.transmit.prefsDtrRts = 1;
    s.receive.prefsAdaptiveFilter = 1;
    s.images.prefsAddInfoUnderSavedImage = true;
    s.net.prefsUdpStatusPort = 50007;
    s.receive.prefsAutoOffset = true;
    s.station.prefsHideTooltips = true;
    s.editor.prefsTransmitHeader = true;
    s.editor.prefsTransmitHeaderGradient = true;
    s.editor.prefsHeaderText = QString::fromUtf8("CQ SSTV de DL1ABC \xC3\xA4\xC3\xB6\xC3\xBC");
    s.editor.prefsHeaderColor = QColor(1, 2, 3);
    s.editor.prefsHeaderTextColor = QColor(250, 251, 252);
    s.images.prefsTransmitImageDirectory = QString(255, QChar('t'));
    s.receive.prefsMinimumAutoSkew = 0.999;
    s.receive.prefsMinimumAutoOffset = -5.5;
    s.receive.prefsMaximumAutoSkew = 1.001;
    s.receive.prefsMaximumAutoOffset = 5.5;
    s.receive.prefsResetSkewNewImage = true;
    s.receive.prefsSpectrumMarkerColor = QColor(10, 20, 30);
    s.receive.prefsSpectrumTickColor = QColor(40, 50, 60);
    s.receive.prefsSpectrumColor = QColor(70, 80, 90);
    s.receive.prefsSpectrumBackgroundColor = QColor(100, 110, 120);
    s.images.prefsCategoriesDirectory = "/home/op/categories";
    s.station.prefsPositionMainTop = -20;
    s.station.prefsPositionMainLeft = -1600;
    s.station.prefsPositionMainWidth = 1000;
    s.station.prefsPositionMainHeight = 712;
    s.station.prefsPositionGalleryTop = 40;
    s.station.prefsPositionGalleryLeft = 50;
    s.station.prefsPositionGalleryWidth = 600;
    s.station.prefsPositionGalleryHeight = 500;
    s.transmit.prefsLastSstvTransmitMode = 7;
    s.transmit.prefsSendCallAfterImage = true;
    s.transmit.prefsCwWPM = 25;
    s.transmit.callsignDelay = 1.25;
    s.receive.prefsMaxNoiseToSave = 0.35;
    s.receive.prefsNoiseToAbort = 0.8;
    s.receive.prefsPercentToCheck = 12.5;
    s.receive.prefsNoiseThreshold = 200;
    s.receive.prefsAppendNoiseToFilename = true;
    s.transmit.prefsTxPPM = -3.25;
    s.images.prefsAutoSwitchGalleryReceive = true;
    s.transmit.prefsUnoPlugin = true;
    s.transmit.prefsUseLoopback = 1;
    s.net.prefsFtpMode = 3;
    s.net.prefsFtpN = 9;
    s.net.prefsFtpPassword = "p&ss w?rd";
    s.net.prefsFtpUrl = "ftp.example.org/sstv/";
    s.net.prefsFtpUsername = "op";
    s.net.prefsFtpLastN = 5;
    s.net.prefsftpSftp = true;
    s.transmit.prefsToneFreq = 1000;
    s.editor.prefsUseFont = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans"};
    s.editor.prefslastUsedFont = "DejaVu Serif";
    return s;
}

// Copies one field of the layout from one set of settings to another.
inline void copyField(const prefs::PrefsField& f, const AppSettings& from, AppSettings& to) {
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                member.of(to) = member.ofConst(from);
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
                return member.ofConst(a) == member.ofConst(b);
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
