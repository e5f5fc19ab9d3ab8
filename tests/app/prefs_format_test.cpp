// The byte layout of the preferences file: defaults, round trip, the
// integer and text forms, and reading of short or damaged files.
#include "PrefsTestSupport.h"
#include "common/LittleEndianStream.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace prefs;
using namespace prefs_test;

namespace {

QByteArray goldenDefaults() {
    return readAll(STATION_TEST_DATA_DIR "/prefs-defaults.bin");
}

// Offset of the first byte of layout field `index` in the file for s.
qsizetype fieldOffset(const AppSettings& s, int index) {
    // Finds the shortest beginning of the file from which exactly `index` fields can be read; the
    // next field starts where it ends. Index 0 gives 0, and index 1 gives the length of the
    // prefix. Texts and lists vary in length, so an offset holds only for the settings it was
    // computed from. An index beyond the last field gives -1.
    const QByteArray bytes = encodePrefs(s);
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        AppSettings scratch;
        if (decodePrefs(bytes.left(length), scratch) == index)
            return length;
    }
    return -1;
}

void putUInt32(QByteArray& bytes, qsizetype at, uint32_t value) {
    // Overwrites four bytes in place, so the fields behind keep their offsets. The caller must
    // pass an offset with four bytes left after it.
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

TEST(PrefsFormat, DefaultsMatchTheGoldenFileByteForByte) {
    const QByteArray golden = goldenDefaults();
    ASSERT_EQ(golden.size(), 709);
    // The fields appended since the first ones follow the golden bytes.
    EXPECT_EQ(encodePrefs(AppSettings{}).left(golden.size()), golden);
    // The first appended field has to start exactly where the golden file ends, or files of the
    // first layout would be misread.
    EXPECT_EQ(fieldOffset(AppSettings{}, kFirstFields), golden.size());

    // Reading over changed settings shows that every field is taken from the file.
    AppSettings read = everyFieldChanged();
    EXPECT_EQ(decodePrefs(golden, read), kFirstFields);
    for (int i = 0; i < kFirstFields; ++i)
        EXPECT_TRUE(sameField(prefsLayout()[i], read, AppSettings{})) << prefsLayout()[i].name;
}

// A file written before a subsystem appended its fields ends where they begin: it is whole, and
// the appended fields keep what the settings held.
TEST(PrefsFormat, AFileOfTheFirstLayoutIsWhole) {
    const QByteArray golden = goldenDefaults();
    EXPECT_TRUE(isWholePrefsFile(golden));
    // One byte less cuts into the last of the first fields, and the file no longer counts as
    // whole.
    EXPECT_FALSE(isWholePrefsFile(golden.left(golden.size() - 1)));
    AppSettings read = everyFieldChanged();
    ASSERT_EQ(decodePrefs(golden, read), kFirstFields);
    for (int i = kFirstFields; i < allFields(); ++i)
        EXPECT_TRUE(sameField(prefsLayout()[i], read, everyFieldChanged())) << prefsLayout()[i].name;
}

// Later tests address fields by bare index, such as 11 for the threshold and 20 for the
// statistics. A field inserted in the middle would shift those and misread existing files, so new
// ones belong at the end.
TEST(PrefsFormat, LayoutHasTheSeventySixFieldsInOrder) {
    const auto& layout = prefsLayout();
    ASSERT_GE(layout.size(), static_cast<size_t>(kFirstFields));
    EXPECT_STREQ(layout[1].name, "defaultSoundInputDevice");
    EXPECT_STREQ(layout[11].name, "prefsDefaultThreshold");
    EXPECT_STREQ(layout[16].name, "sstvModesToNotDetect");
    EXPECT_STREQ(layout[20].name, "receivedModesDict");
    EXPECT_STREQ(layout[74].name, "prefsUseFont");
    EXPECT_STREQ(layout[75].name, "prefslastUsedFont");
}

TEST(PrefsFormat, EveryFieldSurvivesARoundTrip) {
    const AppSettings changed = everyFieldChanged();
    for (const PrefsField& f : prefsLayout()) {
        // Guards the test data: a field still at its default would pass the round trip even if it
        // were never written. The reserved prefix carries no setting, so it has nothing to change.
        if (f.kind != PrefsFieldKind::ReservedPrefix) {
            EXPECT_FALSE(sameField(f, changed, AppSettings{})) << f.name << " is still at its default";
        }
    }

    AppSettings read;
    EXPECT_EQ(decodePrefs(encodePrefs(changed), read), allFields());
    // Repairing must leave these values as they are, which shows that the changed settings all lie
    // within their bounds.
    repairPrefs(read);
    for (const PrefsField& f : prefsLayout())
        EXPECT_TRUE(sameField(f, read, changed)) << f.name;
    // Compares the settings as a whole, so a changed member that has no field in the layout is
    // noticed too.
    EXPECT_EQ(read, changed);
}

TEST(PrefsFormat, IntegersTravelAsTheirLow32BitsSignExtended) {
    struct Case {
        qint64 stored;
        qint64 readBack;
    };
    // 2^32 has only zeros in its low 32 bits and comes back as 0. 4294967295 is 0xFFFFFFFF there,
    // which read as a signed number is -1.
    const Case cases[] = {
        {-1, -1},
        {-1600, -1600},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
        {qint64(1) << 32, 0},
        {4294967295LL, -1},
    };
    // Two fields whose only bounds are the repair rules', which come after the reading: the
    // fields with a range of their own are tested with their ranges.
    for (const Case& c : cases) {
        AppSettings s;
        s.transmit.prefsDtrRts = c.stored;
        s.receive.prefsNoiseThreshold = c.stored;
        AppSettings read;
        decodePrefs(encodePrefs(s), read);
        EXPECT_EQ(read.transmit.prefsDtrRts, c.readBack) << c.stored;
        EXPECT_EQ(read.receive.prefsNoiseThreshold, c.readBack) << c.stored;
    }
}

TEST(PrefsFormat, ThresholdIsStoredAsItsDistanceFrom3000) {
    AppSettings s;
    s.receive.prefsDefaultThreshold = 1000;
    const QByteArray bytes = encodePrefs(s);
    const qsizetype at = fieldOffset(s, 11);
    // 3000 - 1000 = 2000 is what the file holds.
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + at), 2000);

    struct Case {
        int32_t stored;
        qint64 threshold;
    };
    // Reading takes the stored number from 3000 again. Stored 11 gives 2989 and stored 2999 gives
    // 1, both kept. Stored 10 gives 2990, 3000 gives 0 and 3500 gives -500; these are out of range
    // and end up as 1500.
    const Case cases[] = {{2000, 1000}, {11, 2989}, {10, 1500}, {3000, 1500}, {3500, 1500}, {2999, 1}};
    for (const Case& c : cases) {
        // The field takes four bytes whatever its value, so the offset found once holds for every
        // patched copy.
        QByteArray patched = bytes;
        putUInt32(patched, at, static_cast<uint32_t>(c.stored));
        AppSettings read;
        decodePrefs(patched, read);
        repairPrefs(read);
        EXPECT_EQ(read.receive.prefsDefaultThreshold, c.threshold) << "stored " << c.stored;
    }
}

TEST(PrefsFormat, TextsAreCutAt255BytesOnACharacterBoundary) {
    const QString ascii255(255, QChar('a'));
    const QString ascii300(300, QChar('b'));
    // 254 ASCII bytes, then a two-byte character that would end at byte 256.
    const QString splitTwoByte = QString(254, QChar('c')) + QString::fromUtf8("\xC3\xA9");
    // 253 ASCII bytes, then a four-byte character.
    const QString splitFourByte = QString(253, QChar('d')) + QString::fromUtf8("\xF0\x9F\x93\xA1");

    struct Case {
        QString text;
        QString readBack;
    };
    // The two-byte character would bring the text to 254 + 2 = 256 bytes and the four-byte one to
    // 253 + 4 = 257, so each is dropped whole and the text ends before it.
    const Case cases[] = {
        {ascii255, ascii255},
        {ascii300, ascii300.left(255)},
        {splitTwoByte, splitTwoByte.left(254)},
        {splitFourByte, splitFourByte.left(253)},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.transmit.prefsCallSign = c.text;
        AppSettings read;
        ASSERT_EQ(decodePrefs(encodePrefs(s), read), allFields());
        EXPECT_EQ(read.transmit.prefsCallSign, c.readBack);
        // A character cut in the middle would leave broken UTF-8, which decodes to the replacement
        // character.
        EXPECT_FALSE(read.transmit.prefsCallSign.contains(QChar::ReplacementCharacter));
    }
}

TEST(PrefsFormat, ListsKeepDuplicatesAndOrderAndTheLaterCountWins) {
    AppSettings s;
    s.receive.sstvModesToNotDetect = {96, 44, 96};
    s.editor.prefsUseFont = {"B", "A", "B"};
    QByteArray bytes = encodePrefs(s);

    // Rewrite the statistics as two pairs for the same VIS code.
    const qsizetype at = fieldOffset(s, 20);
    // A QMap cannot hold a key twice, so the pairs are written by hand. The statistics in s are
    // empty and take only their four-byte count, which these 20 bytes replace: the count 2 and two
    // pairs of eight bytes.
    LittleEndianWriter pairs;
    pairs.writeUInt32(2);
    pairs.writeInt32(44);
    pairs.writeInt32(5);
    pairs.writeInt32(44);
    pairs.writeInt32(9);
    bytes.replace(at, 4, pairs.bytes());

    AppSettings read;
    // The full count shows that the fields behind the longer statistics are still found.
    ASSERT_EQ(decodePrefs(bytes, read), allFields());
    EXPECT_EQ(read.receive.sstvModesToNotDetect, (QList<qint64>{96, 44, 96}));
    EXPECT_EQ(read.editor.prefsUseFont, (QStringList{"B", "A", "B"}));
    EXPECT_EQ(read.receive.receivedModesDict, (QMap<qint64, qint64>{{44, 9}}));
}

TEST(PrefsFormat, ThePrefixIsIgnoredWhateverItHolds) {
    QByteArray bytes = encodePrefs(everyFieldChanged());
    for (int i = 0; i < kReservedPrefixBytes; ++i)
        bytes[i] = static_cast<char>(0xA5 ^ i);
    AppSettings read;
    ASSERT_EQ(decodePrefs(bytes, read), allFields());
    EXPECT_EQ(read, everyFieldChanged());
}

// Cuts the file at every possible length. A field counts only once its last byte is there, and
// half a field must leave no trace in the settings.
TEST(PrefsFormat, ATruncatedFileKeepsTheDefaultsForEverythingItLacks) {
    const AppSettings full = everyFieldChanged();
    const QByteArray bytes = encodePrefs(full);
    const auto& layout = prefsLayout();

    int previous = 0;
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        AppSettings read;
        const int fields = decodePrefs(bytes.left(length), read);
        ASSERT_GE(fields, previous) << "at length " << length;
        // One more byte completes at most one field. fieldOffset relies on this, as it would miss
        // an index that was jumped over.
        ASSERT_LE(fields - previous, 1) << "at length " << length;
        previous = fields;

        // Built from the defaults plus the fields reported as read, so the comparison also catches
        // a field that was changed but not counted.
        AppSettings expected;
        for (int i = 0; i < fields; ++i)
            copyField(layout[i], full, expected);
        ASSERT_EQ(read, expected) << "cut after " << length << " bytes, " << fields << " fields read";
    }
    EXPECT_EQ(previous, allFields());

    AppSettings read;
    EXPECT_EQ(decodePrefs(bytes.left(bytes.size() - 1), read), allFields() - 1);
}

TEST(PrefsFormat, AHugeListCountIsRefusedWithoutReadingOrAllocating) {
    const AppSettings s = everyFieldChanged();
    const int listFields[] = {16, 20, 74}; // modes not to detect, statistics, fonts
    for (int index : listFields) {
        QByteArray bytes = encodePrefs(s);
        // Claims 4294967295 entries, far more than the remaining bytes could hold. The reading has
        // to stop at this field, so the number returned is the field's own index.
        putUInt32(bytes, fieldOffset(s, index), 0xFFFFFFFFu);
        AppSettings read;
        EXPECT_EQ(decodePrefs(bytes, read), index) << prefsLayout()[index].name;
        EXPECT_TRUE(sameField(prefsLayout()[index], read, AppSettings{})) << prefsLayout()[index].name;
    }
}

TEST(PrefsFormat, AStringLongerThanTheRestOfTheFileStopsTheReading) {
    AppSettings s;
    // Keeps only the prefix, which is field 0. The length byte then promises 200 bytes where 16
    // follow, so one field is read and the text stays empty.
    QByteArray bytes = encodePrefs(s).left(fieldOffset(s, 1));
    bytes.append(char(200));
    bytes.append("only a few bytes");
    AppSettings read;
    EXPECT_EQ(decodePrefs(bytes, read), 1);
    EXPECT_TRUE(read.receive.defaultSoundInputDevice.isEmpty());
}

TEST(PrefsFormat, ARealThatIsNotANumberKeepsItsDefault) {
    AppSettings s;
    s.receive.prefsDefaultSkew = std::numeric_limits<double>::quiet_NaN();
    s.receive.prefsOutputVolume = std::numeric_limits<double>::infinity();
    s.transmit.prefsTxPPM = -std::numeric_limits<double>::infinity();
    AppSettings read;
    // A refused number does not end the reading: its bytes are passed over and every field still
    // counts as read.
    EXPECT_EQ(decodePrefs(encodePrefs(s), read), allFields());
    EXPECT_EQ(read.receive.prefsDefaultSkew, 1.0);
    EXPECT_EQ(read.receive.prefsOutputVolume, 1.0);
    EXPECT_EQ(read.transmit.prefsTxPPM, 0.0);
}

TEST(PrefsFormat, ABooleanByteOtherThanZeroOrOneKeepsItsDefault) {
    AppSettings s;
    QByteArray bytes = encodePrefs(s);
    const qsizetype autoSkew = fieldOffset(s, 3);
    struct Case {
        char stored;
        bool read;
    };
    // The default is false, so the value alone cannot tell a stored 0 from a refused 7. The list
    // of defaulted names can: it has the field for 7 and 0xFF but not for 0 or 1.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{7, false}, Case{char(0xFF), false}}) {
        bytes[autoSkew] = c.stored;
        AppSettings read;
        QStringList defaulted;
        decodePrefs(bytes, read, nullptr, &defaulted);
        EXPECT_EQ(read.receive.prefsAutoSkew, c.read) << int(c.stored);
        EXPECT_EQ(defaulted.contains("prefsAutoSkew"), c.stored != 0 && c.stored != 1) << int(c.stored);
    }
}
