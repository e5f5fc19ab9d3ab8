/*
 * Turns the settings into a flat run of little-endian values and back, guided by one table,
 * prefsLayout(), whose order is the order of the bytes. writeField and readField each handle one
 * field according to its kind and reach the setting through the slot in the table. The file holds
 * neither names nor lengths of fields, so decoding must follow the table from the start and ends
 * at the first field that is not all there. Reading sets the defaults, decodes over them, judges
 * whether the file is whole, repairs doubtful values and then lists what differs from the stored
 * values. Writing encodes everything in memory and replaces the file in one step.
 */
#include "common/PrefsFile.h"

#include "common/LittleEndianStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace prefs {

namespace {

using K = PrefsFieldKind;
using Rx = ReceiveSettings;
using Img = ImagesSettings;
using Tx = TransmitSettings;
using Ed = EditorSettings;
using Net = NetSettings;
using St = StationSettings;

// The part of the settings each part's fields live in.
constexpr ReceiveSettings AppSettings::*partIn(const ReceiveSettings*) {
    // The argument only selects the overload and is never looked at, so at() can pass a null
    // pointer. A further part of AppSettings needs an overload of its own, or at() does not
    // compile for its fields.
    return &AppSettings::receive;
}
constexpr ImagesSettings AppSettings::*partIn(const ImagesSettings*) {
    return &AppSettings::images;
}
constexpr TransmitSettings AppSettings::*partIn(const TransmitSettings*) {
    return &AppSettings::transmit;
}
constexpr EditorSettings AppSettings::*partIn(const EditorSettings*) {
    return &AppSettings::editor;
}
constexpr NetSettings AppSettings::*partIn(const NetSettings*) {
    return &AppSettings::net;
}
constexpr StationSettings AppSettings::*partIn(const StationSettings*) {
    return &AppSettings::station;
}

// Takes the type of a pointer to member apart: bool ReceiveSettings::* gives the part
// ReceiveSettings and the type bool. The general template has no body, so anything but a pointer
// to member is refused by the compiler.
template <typename Member> struct MemberOf;
template <typename Part, typename T> struct MemberOf<T Part::*> {
    using PartType = Part;
    using Type = T;
};

// The slot of one field of a part, found through the part it belongs to.
template <auto Field> PrefsMember at() {
    using Part = typename MemberOf<decltype(Field)>::PartType;
    using T = typename MemberOf<decltype(Field)>::Type;
    // As a constant, this can be used inside the two lambdas below without being captured.
    constexpr auto part = partIn(static_cast<const Part*>(nullptr));
    // Two steps lead to the value, from AppSettings to the part and from the part to the field;
    // one accessor serves reading into the settings and the other serves settings that are const.
    return PrefsSlot<T>{[](AppSettings& s) -> T& { return (s.*part).*Field; },
                        [](const AppSettings& s) -> const T& { return (s.*part).*Field; }};
}

// The prefix is written as 32-bit zeros but skipped as bytes, so its size must stay a multiple of
// 4; otherwise the writer would put out fewer bytes than the reader skips and every later field
// would shift.
constexpr int kReservedWords = kReservedPrefixBytes / 4;
// The file holds a threshold as 3000 minus the setting, so 1000 is stored as 2000. The same
// subtraction leads back.
constexpr qint64 kThresholdBase = 3000;

// Smallest number of bytes one element of a list takes, to bound a count by
// what the file can still hold.
constexpr qsizetype kIntegerListElementBytes = 4;
// A mode's code and its count of images, four bytes each.
constexpr qsizetype kModeCountsElementBytes = 8;
constexpr qsizetype kStringListElementMinBytes = 1;

// Takes 64 bits so that signed and unsigned 32-bit components both arrive unchanged: -5 becomes 0
// and 4294967295 becomes 255.
int clampComponent(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, 0, 255));
}

// T must be exactly the type of the slot, or std::get throws std::bad_variant_access. The kind in
// the layout therefore has to suit the member: Integer and Threshold need qint64, Real needs
// double, and both colour kinds need QColor.
template <typename T> T& field(AppSettings& settings, const PrefsField& f) {
    return std::get<PrefsSlot<T>>(f.member).of(settings);
}

// The same for settings that may not be changed, through the slot's other accessor.
template <typename T> const T& field(const AppSettings& settings, const PrefsField& f) {
    return std::get<PrefsSlot<T>>(f.member).ofConst(settings);
}

// The counterpart of readField: for each kind both must agree on the number, width and order of
// the values, since nothing in the file marks where a field starts.
void writeField(LittleEndianWriter& out, const AppSettings& s, const PrefsField& f) {
    switch (f.kind) {
    case K::ReservedPrefix:
        // The prefix belongs to no setting. It has to be zeros, because isWholePrefsFile accepts
        // nothing else there.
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
        // The setting has 64 bits and the file 32, so only a value within the range of int32_t
        // comes back as it was.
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
        // The count goes first, as the reader has no other way to tell where the list ends.
        out.writeUInt32(static_cast<uint32_t>(list.size()));
        for (qint64 value : list)
            out.writeInt32(static_cast<int32_t>(value));
        break;
    }
    case K::ModeCounts: {
        const auto& counts = field<QMap<qint64, qint64>>(s, f);
        out.writeUInt32(static_cast<uint32_t>(counts.size()));
        // QMap runs through its keys in ascending order, so equal maps give equal bytes.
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
    // For components from 0 to 255 these are the same bytes as in the signed kind; the two differ
    // only in how readField takes a value outside that range.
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
    // Gets its value from readUInt32 before anything looks at it.
    uint32_t stored;
    if (!in.readUInt32(stored))
        return false;
    // Multiplied in 64 bits, where even the largest 32-bit count times 8 cannot overflow. With 20
    // bytes left and 8 per element, a count of 2 passes (16) and 3 is refused (24). This also
    // bounds the memory the callers reserve for a list.
    if (static_cast<quint64>(stored) * static_cast<quint64>(elementBytes) >
        static_cast<quint64>(in.remaining()))
        return false;
    count = static_cast<qsizetype>(stored);
    return true;
}

// The values a number field can hold. A stored value outside them is none the
// program ever wrote or a user could type (a damaged or foreign file): the
// field keeps its default. The repair rules handle their own cases, so where
// a rule bounds a side, the range leaves that side open.
struct FieldRange {
    // Must be spelt exactly as in prefsLayout(), since inRange finds the entry by this text; both
    // bounds below belong to the range.
    const char* name;
    double low;
    double high;
};
// Leaves a side open: every finite number is above minus infinity.
constexpr double kOpen = std::numeric_limits<double>::infinity();
constexpr double kWindowExtent = 100000; // pixels, either way: many screens side by side
// Works together with repairPrefs. A stored prefsCwWPM of 3 passes here and is then repaired to
// 20, while 201 is refused and the default stays. Number fields without an entry, such as
// prefsFtpMode and callsignDelay, have both their sides bounded by the repair rules.
constexpr FieldRange kFieldRanges[] = {
    {"prefsJpegQuality", -kOpen, 100},
    {"prefsLastSstvMode", -1, 255},
    {"lastUpdateCheckVersion", 0, 999}, // the version's three digits
    {"prefsDefaultSkew", -kOpen, 2.0},
    {"prefsDefaultOffset", -500, 500}, // milliseconds, the offset control's span
    {"prefsDefaultUserThreshold", -kOpen, 3000},
    {"prefsOutputVolume", 0, 1},
    {"prefsAdaptiveFilter", 0, 1},
    {"prefsUdpStatusPort", 0, 65535},
    {"prefsMinimumAutoSkew", 0, 2.0},
    {"prefsMaximumAutoSkew", 0, 2.0},
    {"prefsMinimumAutoOffset", -500, 500},
    {"prefsMaximumAutoOffset", -500, 500},
    {"prefsPositionMainTop", -kWindowExtent, kWindowExtent},
    {"prefsPositionMainLeft", -kWindowExtent, kWindowExtent},
    {"prefsPositionMainWidth", 0, kWindowExtent},
    {"prefsPositionMainHeight", 0, kWindowExtent},
    {"prefsPositionGalleryTop", -kWindowExtent, kWindowExtent},
    {"prefsPositionGalleryLeft", -kWindowExtent, kWindowExtent},
    {"prefsPositionGalleryWidth", 0, kWindowExtent},
    {"prefsPositionGalleryHeight", 0, kWindowExtent},
    {"prefsLastSstvTransmitMode", -1, 255},
    {"prefsCwWPM", -kOpen, 200},
    {"prefsMaxNoiseToSave", -1e6, 1e6},
    {"prefsNoiseToAbort", -1e6, 1e6},
    {"prefsPercentToCheck", 0, 100},
    {"prefsTxPPM", -100000, 100000}, // a tenth of the clock: far beyond any sound card's error
    {"prefsUseLoopback", 0, 1},
    {"prefsFtpN", -kOpen, 9999},
    {"prefsFtpLastN", 0, 9999},
    {"prefsToneFreq", -kOpen, 9999},
};

// Takes a double for both kinds of number, which holds every 32-bit integer exactly. A field
// without an entry accepts any value.
bool inRange(const PrefsField& f, double value) {
    for (const FieldRange& range : kFieldRanges) {
        if (std::strcmp(range.name, f.name) == 0)
            return value >= range.low && value <= range.high;
    }
    return true;
}

// A text no user could have typed into the field it claims to be: control
// characters (a line break in a folder path) or bytes that are not UTF-8.
bool isImpossibleText(const QString& text) {
    // Tabs count as control characters too. An empty text passes, as there is no character to
    // object to. The replacement character is what Qt puts in place of bytes it cannot decode as
    // UTF-8.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter;
    });
}

// The highest mode code accepted in the list of modes and in the counts per mode; one code outside
// 0 to 255 makes the whole field refused.
constexpr qint64 kVisCodeMax = 255;

// Reads one field into s; false when the field is not all there. A field is
// taken into the settings only once it has been read completely, and only
// when its value is one the field can hold; otherwise the setting is left as
// it was and *defaulted is set.
bool readField(LittleEndianReader& in, AppSettings& s, const PrefsField& f,
               std::optional<PrefsFieldChange>* refused) {
    // Notes why a value was not taken and returns true, so that decodePrefs counts the field and
    // goes on to the next. The pointer must not be null here. The last member, the value the
    // setting has now, stays empty until readPrefsFile fills it in after the repairs.
    const auto refuse = [&f, refused](PrefsFieldChange::Why why, const QString& stored = {}) {
        *refused = PrefsFieldChange{QString::fromLatin1(f.name), why, stored, {}};
        return true;
    };
    const auto unreadable = [&refuse] { return refuse(PrefsFieldChange::Why::Unreadable); };
    switch (f.kind) {
    case K::ReservedPrefix:
        // What the prefix contains is not looked at here; isWholePrefsFile checks it for zeros.
        return in.skip(kReservedPrefixBytes);
    case K::ShortString: {
        QString text;
        if (!in.readShortString(text))
            return false;
        if (isImpossibleText(text))
            return unreadable();
        field<QString>(s, f) = text;
        return true;
    }
    case K::Boolean: {
        // Every writer stores 0 or 1; another byte says nothing of the setting.
        QByteArray byte;
        if (!in.readBytes(1, byte))
            return false;
        if (byte[0] != 0 && byte[0] != 1)
            return unreadable();
        field<bool>(s, f) = byte[0] == 1;
        return true;
    }
    case K::Integer: {
        int32_t value;
        if (!in.readInt32(value))
            return false;
        if (!inRange(f, value))
            return refuse(PrefsFieldChange::Why::OutOfRange, QString::number(value));
        field<qint64>(s, f) = value;
        return true;
    }
    case K::Threshold: {
        int32_t stored;
        if (!in.readInt32(stored))
            return false;
        // No range is checked, as repairPrefs bounds both sides: a stored 3000 gives 0, which
        // becomes 1500 there. The subtraction is done in 64 bits and cannot overflow for any
        // stored value.
        field<qint64>(s, f) = kThresholdBase - stored;
        return true;
    }
    case K::Real: {
        double value;
        if (!in.readDouble(value))
            return false;
        // Has to come before the range check: minus infinity would pass a range with an open low
        // side, and a field without a range would take even NaN, which the comparisons in
        // repairPrefs would not catch.
        if (!std::isfinite(value))
            return unreadable();
        if (!inRange(f, value))
            return refuse(PrefsFieldChange::Why::OutOfRange, QString::number(value));
        field<double>(s, f) = value;
        return true;
    }
    case K::IntegerList: {
        qsizetype count;
        // Without a believable count the start of the next field is unknown, so decoding ends
        // here.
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
        // Checked only after the last element has been read, so that a refused list still leaves
        // the reader at the start of the next field.
        if (std::any_of(list.cbegin(), list.cend(), [](qint64 code) { return code < 0 || code > kVisCodeMax; }))
            return unreadable();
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
            if (code < 0 || code > kVisCodeMax || images < 0)
                return unreadable();
            counts.insert(code, images);
        }
        field<QMap<qint64, qint64>>(s, f) = counts;
        return true;
    }
    case K::SignedColour: {
        int32_t r, g, b;
        if (!in.readInt32(r) || !in.readInt32(g) || !in.readInt32(b))
            return false;
        // Colours are never refused: a component outside 0 to 255 is drawn to the nearer end, and
        // the field counts as taken.
        field<QColor>(s, f) = QColor(clampComponent(r), clampComponent(g), clampComponent(b));
        return true;
    }
    case K::UnsignedColour: {
        uint32_t r, g, b;
        if (!in.readUInt32(r) || !in.readUInt32(g) || !in.readUInt32(b))
            return false;
        // Read as unsigned, four bytes of 0xff are 4294967295 and become 255; the signed kind
        // reads them as -1 and makes them 0.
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
        // One impossible text refuses the whole list, again only once all of it has been read.
        if (std::any_of(list.cbegin(), list.cend(), isImpossibleText))
            return unreadable();
        field<QStringList>(s, f) = list;
        return true;
    }
    }
    // Every case above returns, so only a kind without a case gets here, and it ends the decoding.
    return false;
}

// Whether a field holds the same value in both.
bool sameSetting(const AppSettings& a, const AppSettings& b, const PrefsField& f) {
    return std::visit(
        [&](const auto& slot) {
            // The reserved prefix has no slot and so nothing that could differ. The choice must be
            // made at compile time, because std::monostate has no ofConst to call.
            if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, std::monostate>) {
                return true;
            } else {
                return slot.ofConst(a) == slot.ofConst(b);
            }
        },
        f.member);
}

// Compares the components rather than whole QColor objects, whose comparison also takes in the
// colour model and the opacity. A colour that was never set has zeros here as well and counts as
// black.
bool isBlack(const QColor& c) {
    return c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

// The damaged file's bytes as read, beside it under the damaged-copy name,
// written whole through a temporary file and private (the file may hold the
// upload password). An older copy is replaced.
void keepDamagedCopy(const QByteArray& bytes, PrefsReadResult& result) {
    // A failure to keep the copy is put into the result instead of being thrown, so that the
    // settings that could be read still reach the caller.
    const QString copy = result.path + kDamagedCopySuffix;
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly)) {
        result.damagedCopyError = file.errorString();
        return;
    }
    // Set before the first byte is written, so the contents never stand in a file with wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit() is not reached after a short write. The temporary file is then discarded with the
    // QSaveFile object, and an older copy stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        result.damagedCopyError = file.errorString();
        return;
    }
    result.damagedCopy = copy;
}

} // namespace

// The order and kinds here are the file format. A new field can only go at the end: a file that
// stops at an earlier field still decodes up to there, whereas a field put in between would make
// every later one be read from the wrong bytes. The names must be unique, since readPrefsFile
// matches refused fields by name and inRange looks up its bounds by them. The table is built on
// the first call and lasts as long as the program.
const std::vector<PrefsField>& prefsLayout() {
    static const std::vector<PrefsField> layout = {
        {"reserved prefix", K::ReservedPrefix, std::monostate{}},
        {"defaultSoundInputDevice", K::ShortString, at<&Rx::defaultSoundInputDevice>()},
        {"defaultSoundOutputDevice", K::ShortString, at<&Rx::defaultSoundOutputDevice>()},
        {"prefsAutoSkew", K::Boolean, at<&Rx::prefsAutoSkew>()},
        {"prefsAutoSave", K::Boolean, at<&Img::prefsAutoSave>()},
        {"prefsSaveDirectory", K::ShortString, at<&Img::prefsSaveDirectory>()},
        {"prefsSaveFormat", K::Integer, at<&Img::prefsSaveFormat>()},
        {"prefsJpegQuality", K::Integer, at<&Img::prefsJpegQuality>()},
        {"prefsLastSstvMode", K::Integer, at<&Rx::prefsLastSstvMode>()},
        {"noUpdateCheck", K::Boolean, at<&Net::noUpdateCheck>()},
        {"lastUpdateCheckVersion", K::Integer, at<&Net::lastUpdateCheckVersion>()},
        {"prefsDefaultThreshold", K::Threshold, at<&Rx::prefsDefaultThreshold>()},
        {"prefsDefaultSkew", K::Real, at<&Rx::prefsDefaultSkew>()},
        {"prefsDefaultOffset", K::Real, at<&Rx::prefsDefaultOffset>()},
        {"prefsAutoMode", K::Boolean, at<&Rx::prefsAutoMode>()},
        {"prefsAutoReceive", K::Boolean, at<&Rx::prefsAutoReceive>()},
        {"sstvModesToNotDetect", K::IntegerList, at<&Rx::sstvModesToNotDetect>()},
        {"prefsDefaultUserThreshold", K::Integer, at<&Rx::prefsDefaultUserThreshold>()},
        {"prefsOutputVolume", K::Real, at<&Rx::prefsOutputVolume>()},
        {"prefsCallSign", K::ShortString, at<&Tx::prefsCallSign>()},
        {"receivedModesDict", K::ModeCounts, at<&Rx::receivedModesDict>()},
        {"prefsInvertScrollWheelPolarity", K::Boolean, at<&St::prefsInvertScrollWheelPolarity>()},
        {"prefsSerialPort", K::ShortString, at<&Tx::prefsSerialPort>()},
        {"prefsDtrRts", K::Integer, at<&Tx::prefsDtrRts>()},
        {"prefsAdaptiveFilter", K::Integer, at<&Rx::prefsAdaptiveFilter>()},
        {"prefsAddInfoUnderSavedImage", K::Boolean, at<&Img::prefsAddInfoUnderSavedImage>()},
        {"prefsUdpStatusPort", K::Integer, at<&Net::prefsUdpStatusPort>()},
        {"prefsAutoOffset", K::Boolean, at<&Rx::prefsAutoOffset>()},
        {"prefsHideTooltips", K::Boolean, at<&St::prefsHideTooltips>()},
        {"prefsTransmitHeader", K::Boolean, at<&Ed::prefsTransmitHeader>()},
        {"prefsTransmitHeaderGradient", K::Boolean, at<&Ed::prefsTransmitHeaderGradient>()},
        {"prefsHeaderText", K::ShortString, at<&Ed::prefsHeaderText>()},
        {"prefsHeaderColor", K::SignedColour, at<&Ed::prefsHeaderColor>()},
        {"prefsHeaderTextColor", K::SignedColour, at<&Ed::prefsHeaderTextColor>()},
        {"prefsTransmitImageDirectory", K::ShortString, at<&Img::prefsTransmitImageDirectory>()},
        {"prefsMinimumAutoSkew", K::Real, at<&Rx::prefsMinimumAutoSkew>()},
        {"prefsMinimumAutoOffset", K::Real, at<&Rx::prefsMinimumAutoOffset>()},
        {"prefsMaximumAutoSkew", K::Real, at<&Rx::prefsMaximumAutoSkew>()},
        {"prefsMaximumAutoOffset", K::Real, at<&Rx::prefsMaximumAutoOffset>()},
        {"prefsResetSkewNewImage", K::Boolean, at<&Rx::prefsResetSkewNewImage>()},
        {"prefsSpectrumMarkerColor", K::UnsignedColour, at<&Rx::prefsSpectrumMarkerColor>()},
        {"prefsSpectrumTickColor", K::UnsignedColour, at<&Rx::prefsSpectrumTickColor>()},
        {"prefsSpectrumColor", K::UnsignedColour, at<&Rx::prefsSpectrumColor>()},
        {"prefsSpectrumBackgroundColor", K::UnsignedColour, at<&Rx::prefsSpectrumBackgroundColor>()},
        {"prefsCategoriesDirectory", K::ShortString, at<&Img::prefsCategoriesDirectory>()},
        {"prefsPositionMainTop", K::Integer, at<&St::prefsPositionMainTop>()},
        {"prefsPositionMainLeft", K::Integer, at<&St::prefsPositionMainLeft>()},
        {"prefsPositionMainWidth", K::Integer, at<&St::prefsPositionMainWidth>()},
        {"prefsPositionMainHeight", K::Integer, at<&St::prefsPositionMainHeight>()},
        {"prefsPositionGalleryTop", K::Integer, at<&St::prefsPositionGalleryTop>()},
        {"prefsPositionGalleryLeft", K::Integer, at<&St::prefsPositionGalleryLeft>()},
        {"prefsPositionGalleryWidth", K::Integer, at<&St::prefsPositionGalleryWidth>()},
        {"prefsPositionGalleryHeight", K::Integer, at<&St::prefsPositionGalleryHeight>()},
        {"prefsLastSstvTransmitMode", K::Integer, at<&Tx::prefsLastSstvTransmitMode>()},
        {"prefsSendCallAfterImage", K::Boolean, at<&Tx::prefsSendCallAfterImage>()},
        {"prefsCwWPM", K::Integer, at<&Tx::prefsCwWPM>()},
        {"callsignDelay", K::Real, at<&Tx::callsignDelay>()},
        {"prefsMaxNoiseToSave", K::Real, at<&Rx::prefsMaxNoiseToSave>()},
        {"prefsNoiseToAbort", K::Real, at<&Rx::prefsNoiseToAbort>()},
        {"prefsPercentToCheck", K::Real, at<&Rx::prefsPercentToCheck>()},
        {"prefsNoiseThreshold", K::Integer, at<&Rx::prefsNoiseThreshold>()},
        {"prefsAppendNoiseToFilename", K::Boolean, at<&Rx::prefsAppendNoiseToFilename>()},
        {"prefsTxPPM", K::Real, at<&Tx::prefsTxPPM>()},
        {"prefsAutoSwitchGalleryReceive", K::Boolean, at<&Img::prefsAutoSwitchGalleryReceive>()},
        {"prefsUnoPlugin", K::Boolean, at<&Tx::prefsUnoPlugin>()},
        {"prefsUseLoopback", K::Integer, at<&Tx::prefsUseLoopback>()},
        {"prefsFtpMode", K::Integer, at<&Net::prefsFtpMode>()},
        {"prefsFtpN", K::Integer, at<&Net::prefsFtpN>()},
        {"prefsFtpPassword", K::ShortString, at<&Net::prefsFtpPassword>()},
        {"prefsFtpUrl", K::ShortString, at<&Net::prefsFtpUrl>()},
        {"prefsFtpUsername", K::ShortString, at<&Net::prefsFtpUsername>()},
        {"prefsFtpLastN", K::Integer, at<&Net::prefsFtpLastN>()},
        {"prefsftpSftp", K::Boolean, at<&Net::prefsftpSftp>()},
        {"prefsToneFreq", K::Integer, at<&Tx::prefsToneFreq>()},
        {"prefsUseFont", K::StringList, at<&Ed::prefsUseFont>()},
        {"prefslastUsedFont", K::ShortString, at<&Ed::prefslastUsedFont>()},
    };
    return layout;
}

// Writes every field of the layout, so settings read from a shorter file are saved at full length.
QByteArray encodePrefs(const AppSettings& settings) {
    LittleEndianWriter out;
    for (const PrefsField& f : prefsLayout())
        writeField(out, settings, f);
    return out.bytes();
}

// Returns the number of fields read, with the reserved prefix and refused fields counted. Fields
// from the first incomplete one on keep what the caller had in settings, so the caller sets the
// defaults beforehand. The last three parameters may be null.
int decodePrefs(const QByteArray& bytes, AppSettings& settings, qsizetype* consumed, QStringList* defaulted,
                QList<PrefsFieldChange>* changes) {
    LittleEndianReader in(bytes);
    int read = 0;
    qsizetype end = 0;
    for (const PrefsField& f : prefsLayout()) {
        std::optional<PrefsFieldChange> refused;
        if (!readField(in, settings, f, &refused))
            break;
        // A refused field is reported but does not stop the loop; only an incomplete one does.
        if (refused && defaulted != nullptr)
            defaulted->append(QString::fromLatin1(f.name));
        if (refused && changes != nullptr)
            changes->append(std::move(*refused));
        ++read;
        // Moved on only after a complete field. If the bytes stop two into a four-byte number,
        // this still marks the start of that number, so the two left over show as not consumed.
        end = in.position();
    }
    if (consumed != nullptr)
        *consumed = end;
    return read;
}

// Whole means a prefix of zeros, at least kFirstLayoutFields fields, no refused value and no byte
// left over. A file with fewer fields than the present layout can thus still be whole, provided it
// ends exactly where a field ends.
bool isWholePrefsFile(const QByteArray& bytes) {
    // The size comes first, as the search for a byte other than zero would otherwise run past the
    // end of a short file.
    if (bytes.size() < kReservedPrefixBytes ||
        std::any_of(bytes.cbegin(), bytes.cbegin() + kReservedPrefixBytes, [](char b) { return b != 0; }))
        return false;
    AppSettings scratch;
    qsizetype consumed = 0;
    QStringList defaulted;
    // The operands of && run from left to right, so consumed and defaulted are filled in before
    // they are compared.
    return decodePrefs(bytes, scratch, &consumed, &defaulted) >= kFirstLayoutFields && consumed == bytes.size() &&
           defaulted.isEmpty();
}

// Replaces values that were decoded but make no usable setting. It has to run after decodePrefs,
// which on purpose lets some of them through. A second run changes nothing, since each replacement
// satisfies its own rule.
void repairPrefs(AppSettings& s) {
    if (s.images.prefsJpegQuality <= 0)
        s.images.prefsJpegQuality = 100;

    // The two-row menus: "JPG" / "PNG" and "DTR" / "RTS".
    if (s.images.prefsSaveFormat < 0 || s.images.prefsSaveFormat > 1)
        s.images.prefsSaveFormat = 0;
    if (s.transmit.prefsDtrRts < 0 || s.transmit.prefsDtrRts > 1)
        s.transmit.prefsDtrRts = 0;

    // In stored terms, 10 or less gives 2990 or more, and 3000 or more gives 0 or less; both ends
    // go back to 1500. A field of zero bytes reads as 3000 and is caught here.
    if (s.receive.prefsDefaultThreshold >= 2990)
        s.receive.prefsDefaultThreshold = 1500;
    if (s.receive.prefsDefaultThreshold <= 0)
        s.receive.prefsDefaultThreshold = 1500;

    // 0.5 itself is replaced too. The upper limit of 2.0 has already been applied in readField.
    if (s.receive.prefsDefaultSkew <= 0.5)
        s.receive.prefsDefaultSkew = 1.0;

    // Only the lower side is needed: readField has refused anything above 3000.
    if (s.receive.prefsDefaultUserThreshold <= 0)
        s.receive.prefsDefaultUserThreshold = 1500;

    // A file from before the header bar existed holds it all blank: give the
    // bar its visible default colour.
    if (!s.editor.prefsTransmitHeader && !s.editor.prefsTransmitHeaderGradient &&
        s.editor.prefsHeaderText.isEmpty() && isBlack(s.editor.prefsHeaderColor) &&
        isBlack(s.editor.prefsHeaderTextColor))
        s.editor.prefsHeaderColor = QColor(255, 255, 0);

    // Likewise a file from before the spectrum colours were configurable.
    if (isBlack(s.receive.prefsSpectrumMarkerColor) && isBlack(s.receive.prefsSpectrumTickColor) &&
        isBlack(s.receive.prefsSpectrumColor) && isBlack(s.receive.prefsSpectrumBackgroundColor)) {
        // Reached only when all four are black, so a user's choice of black for one, two or three
        // of them is kept. The tick colour is black by default as well and is set only for
        // completeness.
        s.receive.prefsSpectrumMarkerColor = QColor(0, 0, 255);
        s.receive.prefsSpectrumTickColor = QColor(0, 0, 0);
        s.receive.prefsSpectrumColor = QColor(255, 0, 0);
        s.receive.prefsSpectrumBackgroundColor = QColor(200, 200, 200);
    }

    // Falls back to 20 rather than to the limit of 5, so a blank 0 gives an ordinary speed.
    if (s.transmit.prefsCwWPM < 5)
        s.transmit.prefsCwWPM = 20;

    // The order matters: 0 becomes 0.5 here, whereas the next rule alone would make it 0.1. After
    // that 0.05 becomes 0.1 and 3 becomes 2.0.
    if (s.transmit.callsignDelay <= 0.0)
        s.transmit.callsignDelay = 0.5;
    if (s.transmit.callsignDelay < 0.1)
        s.transmit.callsignDelay = 0.1;
    if (s.transmit.callsignDelay > 2.0)
        s.transmit.callsignDelay = 2.0;

    // Only an exact zero is taken as not set; other values, negative ones included, stay as they
    // are.
    if (s.receive.prefsMaxNoiseToSave == 0.0)
        s.receive.prefsMaxNoiseToSave = 1.0;
    if (s.receive.prefsNoiseToAbort == 0.0)
        s.receive.prefsNoiseToAbort = 1.0;

    // Zero and below go to 64, not to the nearest limit of 1, while 300 is cut to 255.
    if (s.receive.prefsNoiseThreshold < 1)
        s.receive.prefsNoiseThreshold = 64;
    if (s.receive.prefsNoiseThreshold > 255)
        s.receive.prefsNoiseThreshold = 255;

    // Here both sides go to the nearest limit: -1 becomes 0 and 9 becomes 4.
    if (s.net.prefsFtpMode < 0)
        s.net.prefsFtpMode = 0;
    if (s.net.prefsFtpMode > 4)
        s.net.prefsFtpMode = 4;

    // The upper side, 9999, was checked on reading, as it was for the tone frequency below.
    if (s.net.prefsFtpN < 1)
        s.net.prefsFtpN = 1;

    if (s.transmit.prefsToneFreq < 10)
        s.transmit.prefsToneFreq = 1750;
}

// Needs the QCoreApplication object to exist, since the program's folder is asked of it.
PrefsLocation PrefsLocation::forThisProgram() {
    PrefsLocation location;
    location.besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(kPrefsFileName);
    const QString configRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a configuration folder the path stays empty. Unless a file lies beside the program,
    // reading then gives the defaults and writing throws.
    if (!configRoot.isEmpty())
        location.userConfig = QDir(configRoot).filePath(QString(kConfigFolderName) + "/" + kPrefsFileName);
    return location;
}

// A file beside the program takes precedence, but only if it is already there; otherwise the
// user's configuration path is used, whether or not that file exists. A folder of the same name
// does not count. Reading and writing both ask here, and each call looks at the disk afresh.
QString prefsFilePath(const PrefsLocation& location) {
    if (!location.besideProgram.isEmpty() && QFileInfo(location.besideProgram).isFile())
        return location.besideProgram;
    return location.userConfig;
}

// A missing file is no error and gives the defaults, but a file that exists and cannot be opened
// throws PrefsError. A damaged file gives whatever fields could be taken, with the defaults for
// the rest.
PrefsReadResult readPrefsFile(const PrefsLocation& location, AppSettings& settings) {
    PrefsReadResult result;
    result.path = prefsFilePath(location);
    // Must come before decoding, which leaves refused and unreached fields untouched.
    settings = AppSettings{};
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
    // Bytes remaining after the read mean that the file is longer than the limit. This is kept
    // apart from the check below, as the part that was read could happen to look whole.
    const bool cutShort = !file.atEnd();

    QList<PrefsFieldChange> refused;
    result.fieldsRead = decodePrefs(bytes, settings, nullptr, &result.fieldsDefaulted, &refused);
    // Decodes the bytes a second time into settings of its own, so those decoded above are not
    // affected.
    if (!cutShort && isWholePrefsFile(bytes)) {
        result.outcome = PrefsReadResult::Outcome::Complete;
    } else {
        result.outcome = PrefsReadResult::Outcome::Damaged;
        keepDamagedCopy(bytes, result);
    }
    // Taken between decoding and repairing, so that any difference found below is the work of
    // repairPrefs.
    const AppSettings asStored = settings;
    repairPrefs(settings);
    // Every setting not taken as stored, in the file's order, with the value it has now.
    for (const PrefsField& f : prefsLayout()) {
        const QString name = QString::fromLatin1(f.name);
        // A refusal goes before a repair: the stored value never reached the settings, so only the
        // note made while reading knows it.
        const auto wasRefused = std::find_if(refused.cbegin(), refused.cend(),
                                             [&name](const PrefsFieldChange& c) { return c.field == name; });
        if (wasRefused != refused.cend()) {
            result.changes.append(*wasRefused);
        } else if (!sameSetting(asStored, settings, f)) {
            // The repair rules change colours only when a whole group was black, hence a different
            // reason from that for numbers.
            const bool colour = f.kind == K::SignedColour || f.kind == K::UnsignedColour;
            result.changes.append(
                PrefsFieldChange{name,
                                 colour ? PrefsFieldChange::Why::Blank : PrefsFieldChange::Why::OutOfRange,
                                 settingInWords(asStored, f),
                                 {}});
        } else {
            continue;
        }
        // Both branches that get here have just appended an entry, so last() is that entry. The
        // value is taken after the repairs and is the one in use.
        result.changes.last().now = settingInWords(settings, f);
    }
    return result;
}

// Text for people to read, not meant to be read back: numbers are shortened by QString::number and
// lists are reduced to their length.
QString settingInWords(const AppSettings& s, const PrefsField& f) {
    switch (f.kind) {
    case K::ReservedPrefix:
        return {};
    case K::ShortString: {
        const QString& text = field<QString>(s, f);
        return text.isEmpty() ? QStringLiteral("empty")
                              : QStringLiteral("\u201c") + text + QStringLiteral("\u201d");
    }
    case K::Boolean:
        return field<bool>(s, f) ? QStringLiteral("on") : QStringLiteral("off");
    case K::Integer:
    // A threshold is shown as the setting, not as the complement to 3000 that the file holds.
    case K::Threshold:
        return QString::number(field<qint64>(s, f));
    case K::Real:
        return QString::number(field<double>(s, f));
    case K::SignedColour:
    case K::UnsignedColour: {
        const QColor& c = field<QColor>(s, f);
        return QStringLiteral("red %1, green %2, blue %3").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    case K::IntegerList:
        return field<QList<qint64>>(s, f).isEmpty()
                   ? QStringLiteral("none")
                   : QStringLiteral("%1 modes").arg(field<QList<qint64>>(s, f).size());
    // Counts the modes, not the images: two modes with 50 images between them read as "2 modes".
    case K::ModeCounts:
        return field<QMap<qint64, qint64>>(s, f).isEmpty()
                   ? QStringLiteral("none")
                   : QStringLiteral("%1 modes").arg(field<QMap<qint64, qint64>>(s, f).size());
    case K::StringList:
        return field<QStringList>(s, f).isEmpty()
                   ? QStringLiteral("none")
                   : QStringLiteral("%1 fonts").arg(field<QStringList>(s, f).size());
    }
    return {};
}

// Writes to the same place reading would choose, and throws PrefsError on any failure.
void writePrefsFile(const PrefsLocation& location, const AppSettings& settings) {
    const QString path = prefsFilePath(location);
    if (path.isEmpty())
        throw PrefsError("There is no folder for the preferences file");
    // Only the user's folder may have to be created. The other path is chosen only when its file
    // exists, and then its folder does too.
    if (path == location.userConfig && !QDir().mkpath(QFileInfo(path).absolutePath()))
        throw PrefsError("Cannot create the folder " + QFileInfo(path).absolutePath().toStdString());

    const QByteArray bytes = encodePrefs(settings);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so the old
    // preferences survive a failure at any point before that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrefsError("Cannot create the preferences file " + path.toStdString() + ": " +
                         file.errorString().toStdString());
    // Before any byte is written: the file holds the upload password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write skips commit(), and the exception then discards the temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PrefsError("Cannot write the preferences file " + path.toStdString() + ": " +
                         file.errorString().toStdString());
}

} // namespace prefs
