// Values a damaged or foreign preferences file may hold: every field is brought into the values it
// can hold as it is read, and the fields that went back to their defaults are named.
#include "PrefsTestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace prefs;
using namespace prefs_test;

namespace {

const PrefsField& fieldNamed(const char* name) {
    for (const PrefsField& f : prefsLayout()) {
        if (QLatin1String(f.name) == QLatin1String(name))
            return f;
    }
    throw std::invalid_argument(name);
}

// A number field's value as a double, whether it is kept as an integer or a real.
double numberOf(const PrefsField& f, const AppSettings& s) {
    if (const auto* integer = std::get_if<PrefsSlot<qint64>>(&f.member))
        return double(integer->ofConst(s));
    return std::get<PrefsSlot<double>>(f.member).ofConst(s);
}

void setNumber(const PrefsField& f, AppSettings& s, double value) {
    if (const auto* integer = std::get_if<PrefsSlot<qint64>>(&f.member))
        integer->of(s) = qint64(value);
    else
        std::get<PrefsSlot<double>>(f.member).of(s) = value;
}

bool isInteger(const PrefsField& f) {
    return std::holds_alternative<PrefsSlot<qint64>>(f.member);
}

// What the program can work with for each number field. Where a repair rule handles a side
// (a JPEG quality of 0, a CW speed below 5), that end is the rule's, tested with the rules; the
// fields the rules bound on both sides are here only to be checked after a damaged file.
enum class Ends { Own, RuleBelow, RulesOnly };
struct Range {
    const char* field;
    double low;
    double high;
    Ends ends;
};
constexpr double kWide = 100000;
const Range kRanges[] = {
    {"prefsJpegQuality", 1, 100, Ends::RuleBelow},
    {"prefsLastSstvMode", -1, 255, Ends::Own},
    {"lastUpdateCheckVersion", 0, 999, Ends::Own},
    {"prefsDefaultSkew", 0.5001, 2.0, Ends::RuleBelow},
    {"prefsDefaultOffset", -500, 500, Ends::Own},
    {"prefsDefaultUserThreshold", 1, 3000, Ends::RuleBelow},
    {"prefsOutputVolume", 0, 1, Ends::Own},
    {"prefsAdaptiveFilter", 0, 1, Ends::Own},
    {"prefsUdpStatusPort", 0, 65535, Ends::Own},
    {"prefsMinimumAutoSkew", 0, 2, Ends::Own},
    {"prefsMaximumAutoSkew", 0, 2, Ends::Own},
    {"prefsMinimumAutoOffset", -500, 500, Ends::Own},
    {"prefsMaximumAutoOffset", -500, 500, Ends::Own},
    {"prefsPositionMainTop", -kWide, kWide, Ends::Own},
    {"prefsPositionMainLeft", -kWide, kWide, Ends::Own},
    {"prefsPositionMainWidth", 0, kWide, Ends::Own},
    {"prefsPositionMainHeight", 0, kWide, Ends::Own},
    {"prefsPositionGalleryTop", -kWide, kWide, Ends::Own},
    {"prefsPositionGalleryLeft", -kWide, kWide, Ends::Own},
    {"prefsPositionGalleryWidth", 0, kWide, Ends::Own},
    {"prefsPositionGalleryHeight", 0, kWide, Ends::Own},
    {"prefsLastSstvTransmitMode", -1, 255, Ends::Own},
    {"prefsCwWPM", 5, 200, Ends::RuleBelow},
    {"prefsMaxNoiseToSave", -1e6, 1e6, Ends::Own},
    {"prefsNoiseToAbort", -1e6, 1e6, Ends::Own},
    {"prefsPercentToCheck", 0, 100, Ends::Own},
    {"prefsTxPPM", -kWide, kWide, Ends::Own},
    {"prefsUseLoopback", 0, 1, Ends::Own},
    {"prefsFtpN", 1, 9999, Ends::RuleBelow},
    {"prefsFtpLastN", 0, 9999, Ends::Own},
    {"prefsToneFreq", 10, 9999, Ends::RuleBelow},
    // Bounded by the repair rules alone.
    {"prefsSaveFormat", 0, 1, Ends::RulesOnly},
    {"prefsDtrRts", 0, 1, Ends::RulesOnly},
    {"prefsDefaultThreshold", 1, 2989, Ends::RulesOnly},
    {"prefsNoiseThreshold", 1, 255, Ends::RulesOnly},
    {"prefsFtpMode", 0, 4, Ends::RulesOnly},
    {"callsignDelay", 0.1, 2.0, Ends::RulesOnly},
};

// Every field of the settings holds a value the program can work with; the first that does not.
QString firstFieldOutOfRange(const AppSettings& s) {
    for (const Range& range : kRanges) {
        const double value = numberOf(fieldNamed(range.field), s);
        if (!(value >= range.low && value <= range.high))
            return QStringLiteral("%1 = %2").arg(range.field).arg(value);
    }
    const auto impossible = [](const QString& text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter;
        });
    };
    for (const PrefsField& f : prefsLayout()) {
        if (const auto* text = std::get_if<PrefsSlot<QString>>(&f.member); text && impossible(text->ofConst(s)))
            return QString::fromLatin1(f.name);
        if (const auto* list = std::get_if<PrefsSlot<QStringList>>(&f.member))
            for (const QString& text : list->ofConst(s))
                if (impossible(text))
                    return QString::fromLatin1(f.name);
    }
    for (qint64 code : s.receive.sstvModesToNotDetect)
        if (code < 0 || code > 255)
            return QStringLiteral("sstvModesToNotDetect");
    for (auto it = s.receive.receivedModesDict.cbegin(); it != s.receive.receivedModesDict.cend(); ++it)
        if (it.key() < 0 || it.key() > 255 || it.value() < 0)
            return QStringLiteral("receivedModesDict");
    return {};
}

struct Read {
    AppSettings settings;
    QStringList defaulted;
};

Read throughTheFile(const QByteArray& bytes) {
    Read read;
    decodePrefs(bytes, read.settings, nullptr, &read.defaulted);
    repairPrefs(read.settings);
    return read;
}

} // namespace

// Each number field: its ends are kept; just past its own ends, and the extremes a damaged file
// holds (2^31 - 1, -2^31, 1e308), it keeps its default and is named.
TEST(PrefsRanges, EachNumberKeepsItsEndsAndTakesItsDefaultBeyondThem) {
    const AppSettings defaults;
    for (const Range& range : kRanges) {
        SCOPED_TRACE(range.field);
        const PrefsField& f = fieldNamed(range.field);
        const double step = isInteger(f) ? 1.0 : range.high * 1e-9 + 1e-9;
        for (double kept : {range.low, range.high}) {
            AppSettings stored;
            setNumber(f, stored, kept);
            const Read read = throughTheFile(encodePrefs(stored));
            EXPECT_EQ(numberOf(f, read.settings), kept);
            EXPECT_TRUE(read.defaulted.isEmpty()) << read.defaulted.join(' ').toStdString();
        }
        std::vector<double> beyond = {range.high + step};
        if (range.ends == Ends::Own)
            beyond.push_back(range.low - step);
        if (isInteger(f)) {
            beyond.push_back(std::numeric_limits<int32_t>::max());
            if (range.ends == Ends::Own)
                beyond.push_back(std::numeric_limits<int32_t>::min());
        } else {
            beyond.push_back(1e308);
            if (range.ends == Ends::Own)
                beyond.push_back(-1e308);
        }
        for (double value : beyond) {
            AppSettings stored;
            setNumber(f, stored, value);
            const Read read = throughTheFile(encodePrefs(stored));
            const double got = numberOf(f, read.settings);
            EXPECT_TRUE(got >= range.low && got <= range.high) << value << " read as " << got;
            if (range.ends != Ends::RulesOnly) {
                EXPECT_EQ(got, numberOf(f, defaults)) << value;
                EXPECT_EQ(read.defaulted, QStringList{QString::fromLatin1(range.field)}) << value;
            }
        }
    }
}

// Values that cannot be what the field claims keep the default: a text with a line break or bytes
// that are not UTF-8, a VIS code outside a byte, a negative count.
TEST(PrefsRanges, ImpossibleTextsAndCodesKeepTheirDefaults) {
    struct Case {
        const char* what;
        std::function<void(AppSettings&)> store;
        const char* field;
    };
    const Case cases[] = {
        {"a save folder with a line break",
         [](AppSettings& s) { s.images.prefsSaveDirectory = "rences file\nthis is not"; }, "prefsSaveDirectory"},
        {"a call sign with a tab", [](AppSettings& s) { s.transmit.prefsCallSign = "DL1\tABC"; }, "prefsCallSign"},
        {"a font list with a control character",
         [](AppSettings& s) { s.editor.prefsUseFont = {"DejaVu Sans", QString(QChar(0x7f))}; }, "prefsUseFont"},
        {"a mode not to detect outside a byte", [](AppSettings& s) { s.receive.sstvModesToNotDetect = {44, 300}; },
         "sstvModesToNotDetect"},
        {"a negative count of received pictures", [](AppSettings& s) { s.receive.receivedModesDict = {{44, -3}}; },
         "receivedModesDict"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings stored = everyFieldChanged();
        c.store(stored);
        const Read read = throughTheFile(encodePrefs(stored));
        EXPECT_TRUE(sameField(fieldNamed(c.field), read.settings, AppSettings{}));
        EXPECT_EQ(read.defaulted, QStringList{QString::fromLatin1(c.field)});
        EXPECT_FALSE(isWholePrefsFile(encodePrefs(stored)));
    }

    // Bytes that are not UTF-8 in the header text.
    AppSettings stored;
    stored.editor.prefsHeaderText = QStringLiteral("xx");
    QByteArray bytes = encodePrefs(stored);
    const qsizetype text = bytes.indexOf(QByteArray("\x02xx", 3));
    ASSERT_GT(text, 0);
    bytes[text + 1] = char(0xC3);
    bytes[text + 2] = char(0x28);
    const Read badText = throughTheFile(bytes);
    EXPECT_EQ(badText.settings.editor.prefsHeaderText, QString());
    EXPECT_EQ(badText.defaulted, QStringList{"prefsHeaderText"});
}

// Whatever a damaged file holds, no setting is left outside what the program can work with, and
// the notice of a file damaged rather than cut names the settings that went back to defaults.
TEST(PrefsRanges, NoDamagedFileLeavesAFieldOutOfItsRange) {
    const QByteArray whole = encodePrefs(everyFieldChanged());
    AppSettings scratch;
    qsizetype quality = 0;
    while (decodePrefs(whole.left(quality), scratch) < 7)
        ++quality;
    QByteArray shifted = whole;
    shifted.insert(quality, char(0x40)); // one byte too many before the JPEG quality
    QByteArray text = QByteArray(kReservedPrefixBytes, 'x');
    for (int i = 0; i < 40; ++i)
        text += "This is the text of a preferences file\nthis is not a settings file at all. ";

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases = {{"a shifted field", shifted}, {"text", text}, {"empty", QByteArray()}};
    for (quint32 seed = 1; seed <= 200; ++seed)
        cases.push_back({"random bytes", randomBytes(5000, seed)});

    QTemporaryDir folder;
    const PrefsLocation location{QString(), folder.filePath("Orvik SSTV Prefs")};
    int named = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(location.userConfig);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        AppSettings read;
        const PrefsReadResult result = readPrefsFile(location, read);
        EXPECT_EQ(result.outcome, PrefsReadResult::Outcome::Damaged);
        EXPECT_EQ(firstFieldOutOfRange(read), QString());
        if (!result.fieldsDefaulted.isEmpty()) {
            ++named;
            QStringList changed;
            for (const PrefsFieldChange& change : result.changes)
                changed << change.field;
            for (const QString& field : result.fieldsDefaulted)
                EXPECT_TRUE(changed.contains(field)) << field.toStdString();
        }
    }
    EXPECT_GE(named, 200) << "random bytes, text and a shifted field each name what went back";

    // The text file of the example: neither its words as a folder nor a skipped version.
    ASSERT_TRUE(QFile::remove(location.userConfig));
    QFile file(location.userConfig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    AppSettings read;
    const PrefsReadResult result = readPrefsFile(location, read);
    EXPECT_EQ(read.images.prefsSaveDirectory, QString());
    EXPECT_EQ(read.net.lastUpdateCheckVersion, 0);
    EXPECT_TRUE(result.fieldsDefaulted.contains("prefsSaveDirectory"));

    // A file only cut short, as an older version leaves it, names nothing.
    ASSERT_TRUE(QFile::remove(location.userConfig));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.size() - 20));
    file.close();
    const PrefsReadResult cut = readPrefsFile(location, read);
    EXPECT_TRUE(cut.fieldsDefaulted.isEmpty());
    EXPECT_TRUE(cut.changes.isEmpty());
}
