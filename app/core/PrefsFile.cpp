/*
 * Turns the settings into a flat little-endian byte string and back, and reads and writes the file
 * that holds it. One table, prefsLayout(), drives both directions: encoding and decoding walk it
 * in order, and the kind of each entry picks the matching case in writeField() and readField().
 * Reading starts from defaults, takes the leading fields that are complete, keeps a copy of a
 * damaged file and then repairs values that are out of range. Reading and writing choose the path
 * by the same rule. The bytes carry no field names, so the table's order is the file format.
 */
#include "app/core/PrefsFile.h"

#include "app/core/LittleEndianStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace prefs {

namespace {

using K = PrefsFieldKind;
using S = AppSettings;

// The prefix is written as 32-bit zeros but skipped as bytes, so its length must be a multiple of
// 4 or all later fields would shift.
constexpr int kReservedWords = kReservedPrefixBytes / 4;
// The threshold is stored mirrored: a setting of 1000 is written as 2000, and the same subtraction
// on reading gives 1000 again.
constexpr qint64 kThresholdBase = 3000;

// Smallest number of bytes one element of a list takes, to bound a count by
// what the file can still hold.
constexpr qsizetype kIntegerListElementBytes = 4;
constexpr qsizetype kModeCountsElementBytes = 8;
// A loose bound that only keeps the count within the bytes left. A string that runs past the end
// is caught when it is read.
constexpr qsizetype kStringListElementMinBytes = 1;

// Takes 64 bits so that signed and unsigned stored values both arrive unchanged: -5 becomes 0, and
// 4294967295 becomes 255.
int clampComponent(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, 0, 255));
}

// std::get throws std::bad_variant_access when T is not the type of the member pointer held in the
// entry, so kind and member type must agree in each row of the layout.
template <typename T> T& field(AppSettings& settings, const PrefsField& f) {
    return settings.*std::get<T AppSettings::*>(f.member);
}

template <typename T> const T& field(const AppSettings& settings, const PrefsField& f) {
    return settings.*std::get<T AppSettings::*>(f.member);
}

// Each case must write exactly the bytes that the same case in readField() takes. A difference in
// one would misplace every field after it.
void writeField(LittleEndianWriter& out, const AppSettings& s, const PrefsField& f) {
    switch (f.kind) {
    case K::ReservedPrefix:
        for (int i = 0; i < kReservedWords; ++i)
            out.writeInt32(0);
        break;
    case K::ShortString:
        out.writeShortString(field<QString>(s, f));
        break;
    case K::Boolean:
        out.writeBool(field<bool>(s, f));
        break;
    case K::Integer:
        // Settings hold 64 bits but the file holds 32, so a value must fit in an int32_t to come
        // back unchanged.
        out.writeInt32(static_cast<int32_t>(field<qint64>(s, f)));
        break;
    case K::Threshold:
        out.writeInt32(static_cast<int32_t>(kThresholdBase - field<qint64>(s, f)));
        break;
    case K::Real:
        out.writeDouble(field<double>(s, f));
        break;
    case K::IntegerList: {
        const auto& list = field<QList<qint64>>(s, f);
        out.writeUInt32(static_cast<uint32_t>(list.size()));
        for (qint64 value : list)
            out.writeInt32(static_cast<int32_t>(value));
        break;
    }
    case K::ModeCounts: {
        const auto& counts = field<QMap<qint64, qint64>>(s, f);
        out.writeUInt32(static_cast<uint32_t>(counts.size()));
        // QMap iterates in key order, so equal counts always produce equal bytes.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            out.writeInt32(static_cast<int32_t>(it.key()));
            out.writeInt32(static_cast<int32_t>(it.value()));
        }
        break;
    }
    case K::SignedColour: {
        const QColor& c = field<QColor>(s, f);
        out.writeInt32(c.red());
        out.writeInt32(c.green());
        out.writeInt32(c.blue());
        break;
    }
    // Components from 0 to 255 give the same bytes as in SignedColour. The kinds differ on
    // reading: four 0xFF bytes are -1 there and clamp to 0, but here they are 4294967295 and clamp
    // to 255.
    case K::UnsignedColour: {
        const QColor& c = field<QColor>(s, f);
        out.writeUInt32(static_cast<uint32_t>(c.red()));
        out.writeUInt32(static_cast<uint32_t>(c.green()));
        out.writeUInt32(static_cast<uint32_t>(c.blue()));
        break;
    }
    case K::StringList: {
        const auto& list = field<QStringList>(s, f);
        out.writeUInt32(static_cast<uint32_t>(list.size()));
        for (const QString& text : list)
            out.writeShortString(text);
        break;
    }
    }
}

// A count read from the file, accepted only when that many elements of at
// least elementBytes each can still follow.
bool readCount(LittleEndianReader& in, qsizetype elementBytes, qsizetype& count) {
    uint32_t stored;
    if (!in.readUInt32(stored))
        return false;
    // Multiplying in 64 bits keeps a huge count from wrapping round to a small one. With 12 bytes
    // left, a count of 2 mode pairs needs 16 and is refused, while 1 needs 8 and passes. This
    // check also limits what the callers reserve.
    if (static_cast<quint64>(stored) * static_cast<quint64>(elementBytes) >
        static_cast<quint64>(in.remaining()))
        return false;
    count = static_cast<qsizetype>(stored);
    return true;
}

// Reads one field into s; false when the field is not all there. A field is
// taken into the settings only once it has been read completely.
bool readField(LittleEndianReader& in, AppSettings& s, const PrefsField& f) {
    switch (f.kind) {
    case K::ReservedPrefix:
        // The content of the prefix is not looked at here. isWholePrefsFile() is what requires it
        // to be zero.
        return in.skip(kReservedPrefixBytes);
    case K::ShortString: {
        QString text;
        if (!in.readShortString(text))
            return false;
        field<QString>(s, f) = text;
        return true;
    }
    case K::Boolean: {
        bool value;
        if (!in.readBool(value))
            return false;
        field<bool>(s, f) = value;
        return true;
    }
    case K::Integer: {
        int32_t value;
        if (!in.readInt32(value))
            return false;
        field<qint64>(s, f) = value;
        return true;
    }
    case K::Threshold: {
        int32_t stored;
        if (!in.readInt32(stored))
            return false;
        // The base is a qint64, so the subtraction cannot overflow: a stored -2147483648 gives
        // 2147486648, which repairPrefs() then resets to 1500.
        field<qint64>(s, f) = kThresholdBase - stored;
        return true;
    }
    case K::Real: {
        double value;
        if (!in.readDouble(value))
            return false;
        // A NaN or an infinity leaves the setting as it was, yet the field still counts as read,
        // because its bytes were all there and the next field starts in the right place.
        if (std::isfinite(value))
            field<double>(s, f) = value;
        return true;
    }
    case K::IntegerList: {
        qsizetype count;
        if (!readCount(in, kIntegerListElementBytes, count))
            return false;
        QList<qint64> list;
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            int32_t value;
            if (!in.readInt32(value))
                return false;
            list.append(value);
        }
        field<QList<qint64>>(s, f) = list;
        return true;
    }
    case K::ModeCounts: {
        qsizetype count;
        if (!readCount(in, kModeCountsElementBytes, count))
            return false;
        // Pairs are stored as they come: a VIS code that occurs twice keeps
        // its later count.
        QMap<qint64, qint64> counts;
        for (qsizetype i = 0; i < count; ++i) {
            int32_t code;
            int32_t images;
            if (!in.readInt32(code) || !in.readInt32(images))
                return false;
            counts.insert(code, images);
        }
        field<QMap<qint64, qint64>>(s, f) = counts;
        return true;
    }
    case K::SignedColour: {
        int32_t r, g, b;
        if (!in.readInt32(r) || !in.readInt32(g) || !in.readInt32(b))
            return false;
        // Clamping first matters because QColor becomes invalid when a component lies outside 0 to
        // 255.
        field<QColor>(s, f) = QColor(clampComponent(r), clampComponent(g), clampComponent(b));
        return true;
    }
    case K::UnsignedColour: {
        uint32_t r, g, b;
        if (!in.readUInt32(r) || !in.readUInt32(g) || !in.readUInt32(b))
            return false;
        field<QColor>(s, f) = QColor(clampComponent(r), clampComponent(g), clampComponent(b));
        return true;
    }
    case K::StringList: {
        qsizetype count;
        if (!readCount(in, kStringListElementMinBytes, count))
            return false;
        QStringList list;
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            QString text;
            if (!in.readShortString(text))
                return false;
            list.append(text);
        }
        field<QStringList>(s, f) = list;
        return true;
    }
    }
    // Reached only for a kind without a case above. Returning false makes decodePrefs() stop there
    // instead of reading on from a wrong position.
    return false;
}

// Alpha is ignored. An invalid QColor also reports zero for its components and so counts as black.
bool isBlack(const QColor& c) {
    return c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

// The damaged file's bytes as read, beside it under the damaged-copy name,
// written whole through a temporary file and private (the file may hold the
// upload password). An older copy is replaced.
void keepDamagedCopy(const QByteArray& bytes, PrefsReadResult& result) {
    const QString copy = result.path + kDamagedCopySuffix;
    QSaveFile file(copy);
    // Failures here are recorded in the result and not thrown, so the settings that could be read
    // remain usable without a copy.
    if (!file.open(QIODevice::WriteOnly)) {
        result.damagedCopyError = file.errorString();
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy gets its final name only in commit(). After a short write commit() is skipped, the
    // temporary file is dropped and an older copy stays in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        result.damagedCopyError = file.errorString();
        return;
    }
    // Set only after a successful commit, so a non-empty name means that the copy exists.
    // damagedPrefsNotice() relies on this.
    result.damagedCopy = copy;
}

} // namespace

// The order here is the order of bytes in the file, and the names are not written. Inserting,
// removing or reordering a row makes existing files decode into the wrong settings. A row added at
// the end leaves the earlier fields readable, but a file without it no longer passes
// isWholePrefsFile().
const std::vector<PrefsField>& prefsLayout() {
    static const std::vector<PrefsField> layout = {
        {"reserved prefix", K::ReservedPrefix, std::monostate{}},
        {"defaultSoundInputDevice", K::ShortString, &S::defaultSoundInputDevice},
        {"defaultSoundOutputDevice", K::ShortString, &S::defaultSoundOutputDevice},
        {"prefsAutoSkew", K::Boolean, &S::prefsAutoSkew},
        {"prefsAutoSave", K::Boolean, &S::prefsAutoSave},
        {"prefsSaveDirectory", K::ShortString, &S::prefsSaveDirectory},
        {"prefsSaveFormat", K::Integer, &S::prefsSaveFormat},
        {"prefsJpegQuality", K::Integer, &S::prefsJpegQuality},
        {"prefsLastSstvMode", K::Integer, &S::prefsLastSstvMode},
        {"noUpdateCheck", K::Boolean, &S::noUpdateCheck},
        {"lastUpdateCheckVersion", K::Integer, &S::lastUpdateCheckVersion},
        {"prefsDefaultThreshold", K::Threshold, &S::prefsDefaultThreshold},
        {"prefsDefaultSkew", K::Real, &S::prefsDefaultSkew},
        {"prefsDefaultOffset", K::Real, &S::prefsDefaultOffset},
        {"prefsAutoMode", K::Boolean, &S::prefsAutoMode},
        {"prefsAutoReceive", K::Boolean, &S::prefsAutoReceive},
        {"sstvModesToNotDetect", K::IntegerList, &S::sstvModesToNotDetect},
        {"prefsDefaultUserThreshold", K::Integer, &S::prefsDefaultUserThreshold},
        {"prefsOutputVolume", K::Real, &S::prefsOutputVolume},
        {"prefsCallSign", K::ShortString, &S::prefsCallSign},
        {"receivedModesDict", K::ModeCounts, &S::receivedModesDict},
        {"prefsInvertScrollWheelPolarity", K::Boolean, &S::prefsInvertScrollWheelPolarity},
        {"prefsSerialPort", K::ShortString, &S::prefsSerialPort},
        {"prefsDtrRts", K::Integer, &S::prefsDtrRts},
        {"prefsAdaptiveFilter", K::Integer, &S::prefsAdaptiveFilter},
        {"prefsAddInfoUnderSavedImage", K::Boolean, &S::prefsAddInfoUnderSavedImage},
        {"prefsUdpStatusPort", K::Integer, &S::prefsUdpStatusPort},
        {"prefsAutoOffset", K::Boolean, &S::prefsAutoOffset},
        {"prefsHideTooltips", K::Boolean, &S::prefsHideTooltips},
        {"prefsTransmitHeader", K::Boolean, &S::prefsTransmitHeader},
        {"prefsTransmitHeaderGradient", K::Boolean, &S::prefsTransmitHeaderGradient},
        {"prefsHeaderText", K::ShortString, &S::prefsHeaderText},
        {"prefsHeaderColor", K::SignedColour, &S::prefsHeaderColor},
        {"prefsHeaderTextColor", K::SignedColour, &S::prefsHeaderTextColor},
        {"prefsTransmitImageDirectory", K::ShortString, &S::prefsTransmitImageDirectory},
        {"prefsMinimumAutoSkew", K::Real, &S::prefsMinimumAutoSkew},
        {"prefsMinimumAutoOffset", K::Real, &S::prefsMinimumAutoOffset},
        {"prefsMaximumAutoSkew", K::Real, &S::prefsMaximumAutoSkew},
        {"prefsMaximumAutoOffset", K::Real, &S::prefsMaximumAutoOffset},
        {"prefsResetSkewNewImage", K::Boolean, &S::prefsResetSkewNewImage},
        {"prefsSpectrumMarkerColor", K::UnsignedColour, &S::prefsSpectrumMarkerColor},
        {"prefsSpectrumTickColor", K::UnsignedColour, &S::prefsSpectrumTickColor},
        {"prefsSpectrumColor", K::UnsignedColour, &S::prefsSpectrumColor},
        {"prefsSpectrumBackgroundColor", K::UnsignedColour, &S::prefsSpectrumBackgroundColor},
        {"prefsCategoriesDirectory", K::ShortString, &S::prefsCategoriesDirectory},
        {"prefsPositionMainTop", K::Integer, &S::prefsPositionMainTop},
        {"prefsPositionMainLeft", K::Integer, &S::prefsPositionMainLeft},
        {"prefsPositionMainWidth", K::Integer, &S::prefsPositionMainWidth},
        {"prefsPositionMainHeight", K::Integer, &S::prefsPositionMainHeight},
        {"prefsPositionGalleryTop", K::Integer, &S::prefsPositionGalleryTop},
        {"prefsPositionGalleryLeft", K::Integer, &S::prefsPositionGalleryLeft},
        {"prefsPositionGalleryWidth", K::Integer, &S::prefsPositionGalleryWidth},
        {"prefsPositionGalleryHeight", K::Integer, &S::prefsPositionGalleryHeight},
        {"prefsLastSstvTransmitMode", K::Integer, &S::prefsLastSstvTransmitMode},
        {"prefsSendCallAfterImage", K::Boolean, &S::prefsSendCallAfterImage},
        {"prefsCwWPM", K::Integer, &S::prefsCwWPM},
        {"callsignDelay", K::Real, &S::callsignDelay},
        {"prefsMaxNoiseToSave", K::Real, &S::prefsMaxNoiseToSave},
        {"prefsNoiseToAbort", K::Real, &S::prefsNoiseToAbort},
        {"prefsPercentToCheck", K::Real, &S::prefsPercentToCheck},
        {"prefsNoiseThreshold", K::Integer, &S::prefsNoiseThreshold},
        {"prefsAppendNoiseToFilename", K::Boolean, &S::prefsAppendNoiseToFilename},
        {"prefsTxPPM", K::Real, &S::prefsTxPPM},
        {"prefsAutoSwitchGalleryReceive", K::Boolean, &S::prefsAutoSwitchGalleryReceive},
        {"prefsUnoPlugin", K::Boolean, &S::prefsUnoPlugin},
        {"prefsUseLoopback", K::Integer, &S::prefsUseLoopback},
        {"prefsFtpMode", K::Integer, &S::prefsFtpMode},
        {"prefsFtpN", K::Integer, &S::prefsFtpN},
        {"prefsFtpPassword", K::ShortString, &S::prefsFtpPassword},
        {"prefsFtpUrl", K::ShortString, &S::prefsFtpUrl},
        {"prefsFtpUsername", K::ShortString, &S::prefsFtpUsername},
        {"prefsFtpLastN", K::Integer, &S::prefsFtpLastN},
        {"prefsftpSftp", K::Boolean, &S::prefsftpSftp},
        {"prefsToneFreq", K::Integer, &S::prefsToneFreq},
        {"prefsUseFont", K::StringList, &S::prefsUseFont},
        {"prefslastUsedFont", K::ShortString, &S::prefslastUsedFont},
    };
    return layout;
}

// Writes the fields back to back with no total length or checksum, so whether a file is whole can
// only be told by decoding it.
QByteArray encodePrefs(const AppSettings& settings) {
    LittleEndianWriter out;
    for (const PrefsField& f : prefsLayout())
        writeField(out, settings, f);
    return out.bytes();
}

// Returns how many leading fields were complete. It stops at the first failure because the start
// of the next field is then unknown. Settings not reached keep the value they came in with, so the
// caller supplies the defaults.
int decodePrefs(const QByteArray& bytes, AppSettings& settings, qsizetype* consumed) {
    LittleEndianReader in(bytes);
    int read = 0;
    qsizetype end = 0;
    for (const PrefsField& f : prefsLayout()) {
        if (!readField(in, settings, f))
            break;
        ++read;
        // Moved only after a complete field. If three fields are read and the fourth is cut off,
        // the result is 3 and the end lies just behind the third, whatever the fourth had used up.
        end = in.position();
    }
    if (consumed != nullptr)
        *consumed = end;
    return read;
}

bool isWholePrefsFile(const QByteArray& bytes) {
    // The size test comes first so that the scan of the prefix cannot run past the end of the
    // bytes.
    if (bytes.size() < kReservedPrefixBytes ||
        std::any_of(bytes.cbegin(), bytes.cbegin() + kReservedPrefixBytes, [](char b) { return b != 0; }))
        return false;
    // Decoding into a scratch object leaves the caller's settings alone, as this is only a test.
    AppSettings scratch;
    qsizetype consumed = 0;
    // Both conditions are needed: the first catches a file that ends too soon, the second one with
    // extra bytes after the last field.
    return decodePrefs(bytes, scratch, &consumed) == static_cast<int>(prefsLayout().size()) &&
           consumed == bytes.size();
}

// Brings decoded values into the ranges the program works with. Some bad values go back to a
// default and others to the nearest limit, so the rules differ from field to field. Non-finite
// numbers are already kept out by readField().
void repairPrefs(AppSettings& s) {
    if (s.prefsJpegQuality <= 0)
        s.prefsJpegQuality = 100;

    // The two-row menus: "JPG" / "PNG" and "DTR" / "RTS".
    if (s.prefsSaveFormat < 0 || s.prefsSaveFormat > 1)
        s.prefsSaveFormat = 0;
    if (s.prefsDtrRts < 0 || s.prefsDtrRts > 1)
        s.prefsDtrRts = 0;

    // Because of the mirrored storage, a stored 10 or less lands here: a stored 0 decodes to 3000
    // and becomes 1500, while 2989 is kept.
    if (s.prefsDefaultThreshold >= 2990)
        s.prefsDefaultThreshold = 1500;
    if (s.prefsDefaultThreshold <= 0)
        s.prefsDefaultThreshold = 1500;

    // Zero and negative skews are caught as well. A value of 0.5 becomes 1.0, while 0.51 stays.
    if (s.prefsDefaultSkew <= 0.5)
        s.prefsDefaultSkew = 1.0;

    if (s.prefsDefaultUserThreshold <= 0)
        s.prefsDefaultUserThreshold = 1500;

    // A file from before the header bar existed holds it all blank: give the
    // bar its visible default colour.
    if (!s.prefsTransmitHeader && !s.prefsTransmitHeaderGradient && s.prefsHeaderText.isEmpty() &&
        isBlack(s.prefsHeaderColor) && isBlack(s.prefsHeaderTextColor))
        s.prefsHeaderColor = QColor(255, 255, 0);

    // Likewise a file from before the spectrum colours were configurable.
    if (isBlack(s.prefsSpectrumMarkerColor) && isBlack(s.prefsSpectrumTickColor) &&
        isBlack(s.prefsSpectrumColor) && isBlack(s.prefsSpectrumBackgroundColor)) {
        s.prefsSpectrumMarkerColor = QColor(0, 0, 255);
        s.prefsSpectrumTickColor = QColor(0, 0, 0);
        s.prefsSpectrumColor = QColor(255, 0, 0);
        s.prefsSpectrumBackgroundColor = QColor(200, 200, 200);
    }

    // Too slow a speed returns to the default and is not raised to the limit: 4 becomes 20, while
    // 5 stays.
    if (s.prefsCwWPM < 5)
        s.prefsCwWPM = 20;

    // This test must come before the lower limit, or an unset delay of 0 would become 0.1 and not
    // 0.5. After it, 0.05 is raised to 0.1 and 3.0 is lowered to 2.0.
    if (s.callsignDelay <= 0.0)
        s.callsignDelay = 0.5;
    if (s.callsignDelay < 0.1)
        s.callsignDelay = 0.1;
    if (s.callsignDelay > 2.0)
        s.callsignDelay = 2.0;

    // Only exactly zero is replaced, so a strict limit such as 0.01 is kept.
    if (s.prefsMaxNoiseToSave == 0.0)
        s.prefsMaxNoiseToSave = 1.0;
    if (s.prefsNoiseToAbort == 0.0)
        s.prefsNoiseToAbort = 1.0;

    // Below the range means the default, above it the limit: 0 becomes 64, and 300 becomes 255.
    if (s.prefsNoiseThreshold < 1)
        s.prefsNoiseThreshold = 64;
    if (s.prefsNoiseThreshold > 255)
        s.prefsNoiseThreshold = 255;

    // Here both ends clamp to the nearest mode: -1 becomes 0, and 9 becomes 4.
    if (s.prefsFtpMode < 0)
        s.prefsFtpMode = 0;
    if (s.prefsFtpMode > 4)
        s.prefsFtpMode = 4;

    if (s.prefsFtpN < 1)
        s.prefsFtpN = 1;

    if (s.prefsToneFreq < 10)
        s.prefsToneFreq = 1750;
}

// Collects both candidate paths without checking that either file exists. A QCoreApplication must
// have been created first, since applicationDirPath() depends on it. With no configuration folder,
// userConfig stays empty.
PrefsLocation PrefsLocation::forThisProgram() {
    PrefsLocation location;
    location.besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(kPrefsFileName);
    const QString configRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!configRoot.isEmpty())
        location.userConfig = QDir(configRoot).filePath(QString(kConfigFolderName) + "/" + kPrefsFileName);
    return location;
}

// The file beside the program wins only if it is already there as a file, so it is never created
// by default. Reading and writing both ask here, so changes go back to the file they came from as
// long as it remains in place.
QString prefsFilePath(const PrefsLocation& location) {
    if (!location.besideProgram.isEmpty() && QFileInfo(location.besideProgram).isFile())
        return location.besideProgram;
    return location.userConfig;
}

PrefsReadResult readPrefsFile(const PrefsLocation& location, AppSettings& settings) {
    PrefsReadResult result;
    result.path = prefsFilePath(location);
    // Done before any way out, so a missing, unreadable or short file leaves defaults and never
    // values from an earlier state.
    settings = AppSettings{};
    // A missing file is not an error: the defaults stand, and neither repair nor the damage check
    // runs. A file that exists but cannot be opened throws below.
    if (result.path.isEmpty() || !QFileInfo::exists(result.path))
        return result;

    QFile file(result.path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrefsError("Cannot open the preferences file " + result.path.toStdString() + ": " +
                         file.errorString().toStdString());
    // A genuine file is well under a kilobyte plus its lists; reading at most
    // this much keeps a huge or endless file from filling the memory.
    constexpr qint64 kMostBytesRead = 16 * 1024 * 1024;
    const QByteArray bytes = file.read(kMostBytesRead);
    // Bytes left after the limited read mean that the file was not seen whole, so it counts as
    // damaged even if the part that was read decodes completely.
    const bool cutShort = !file.atEnd();

    // Fills the settings even from a damaged file, so its leading fields survive. The whole-file
    // test below decodes the bytes a second time on its own.
    result.fieldsRead = decodePrefs(bytes, settings);
    if (!cutShort && isWholePrefsFile(bytes)) {
        result.outcome = PrefsReadResult::Outcome::Complete;
    } else {
        result.outcome = PrefsReadResult::Outcome::Damaged;
        // The copy is made from the bytes in memory, before a later writePrefsFile() can replace
        // the original.
        keepDamagedCopy(bytes, result);
    }
    // Runs for damaged files too, since fields that were read in full may still hold unusable
    // values.
    repairPrefs(settings);
    return result;
}

// Gives an empty text unless the file was damaged, so a caller can test for emptiness to decide
// whether there is anything to show.
QString damagedPrefsNotice(const PrefsReadResult& result) {
    // Short enough for the status line under the picture; the log names the files.
    if (result.outcome != PrefsReadResult::Outcome::Damaged)
        return {};
    return result.damagedCopy.isEmpty() ? QStringLiteral("Settings damaged, no copy kept")
                                        : QStringLiteral("Settings damaged, copy kept");
}

void writePrefsFile(const PrefsLocation& location, const AppSettings& settings) {
    const QString path = prefsFilePath(location);
    if (path.isEmpty())
        throw PrefsError("There is no folder for the preferences file");
    // Only the user's configuration folder may need creating. The other path is chosen only when
    // its file exists, and so its folder does too. mkpath() also succeeds when the folder is
    // already there.
    if (path == location.userConfig && !QDir().mkpath(QFileInfo(path).absolutePath()))
        throw PrefsError("Cannot create the folder " + QFileInfo(path).absolutePath().toStdString());

    const QByteArray bytes = encodePrefs(settings);
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so an
    // interrupted write leaves the previous preferences intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrefsError("Cannot create the preferences file " + path.toStdString() + ": " +
                         file.errorString().toStdString());
    // Before any byte is written: the file holds the upload password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit() runs only after all bytes were accepted. When this throws, the unfinished temporary
    // file is discarded and the old file remains.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PrefsError("Cannot write the preferences file " + path.toStdString() + ": " +
                         file.errorString().toStdString());
}

} // namespace prefs
