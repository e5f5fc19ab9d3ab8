// The repair rules applied to values read from the preferences file.
#include "PrefsTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace prefs;

namespace {

// Table-driven checks of how stored settings are mended. Each row pairs a function that changes an
// AppSettings with one that judges the result; the loop at the end of the first test runs every
// row through throughTheFile, which encodes, decodes and then repairs. The second test takes
// another path: it damages bytes of the encoded form and looks at what decoding alone makes of
// them. Rows share no settings, so their order does not matter.
struct RepairCase {
    const char* what;
    std::function<void(AppSettings&)> store;
    std::function<bool(const AppSettings&)> readBackAsExpected;
};

// Stores the settings, reads them back through the file form and repairs them.
AppSettings throughTheFile(const AppSettings& stored) {
    // The field count is checked before the repair. Had decoding stopped early, the remaining
    // fields would still hold what a new AppSettings holds, and a row expecting such a value could
    // pass without its own value ever having been read. EXPECT is used because an ASSERT cannot
    // leave a function that returns a value.
    AppSettings read;
    EXPECT_EQ(decodePrefs(encodePrefs(stored), read), prefs_test::allFields());
    repairPrefs(read);
    return read;
}

} // namespace

// Rows come mostly in pairs that fix a limit from both sides: JPEG quality 0 is replaced and 1 is
// kept, CW speed 4 is replaced and 5 is kept. Moving a limit in the repair rules means changing
// both rows of its pair. Some rules replace a bad value with a default (threshold 2990 gives
// 1500), others pull it to the nearer end (noise threshold 300 gives 255), so the expected number
// also tells which kind of rule applies.
TEST(PrefsRepair, EachRuleOnceWithItsBoundary) {
    // The lambdas marked [&] hold references to these two colours, so both must be declared before
    // the table and live as long as it does.
    const QColor yellow(255, 255, 0), black(0, 0, 0);
    const RepairCase cases[] = {
        {"JPEG quality 0 gives 100", [](AppSettings& s) { s.images.prefsJpegQuality = 0; },
         [](const AppSettings& s) { return s.images.prefsJpegQuality == 100; }},
        {"JPEG quality -5 gives 100", [](AppSettings& s) { s.images.prefsJpegQuality = -5; },
         [](const AppSettings& s) { return s.images.prefsJpegQuality == 100; }},
        {"JPEG quality 1 stays", [](AppSettings& s) { s.images.prefsJpegQuality = 1; },
         [](const AppSettings& s) { return s.images.prefsJpegQuality == 1; }},
        {"save format 2, outside its menu, gives JPEG", [](AppSettings& s) { s.images.prefsSaveFormat = 2; },
         [](const AppSettings& s) { return s.images.prefsSaveFormat == 0; }},
        {"save format -7 gives JPEG", [](AppSettings& s) { s.images.prefsSaveFormat = -7; },
         [](const AppSettings& s) { return s.images.prefsSaveFormat == 0; }},
        {"save format 1 stays PNG", [](AppSettings& s) { s.images.prefsSaveFormat = 1; },
         [](const AppSettings& s) { return s.images.prefsSaveFormat == 1; }},
        {"PTT line -2048566338 gives DTR", [](AppSettings& s) { s.transmit.prefsDtrRts = -2048566338; },
         [](const AppSettings& s) { return s.transmit.prefsDtrRts == 0; }},
        {"PTT line 1 stays RTS", [](AppSettings& s) { s.transmit.prefsDtrRts = 1; },
         [](const AppSettings& s) { return s.transmit.prefsDtrRts == 1; }},
        {"threshold 2990 gives 1500", [](AppSettings& s) { s.receive.prefsDefaultThreshold = 2990; },
         [](const AppSettings& s) { return s.receive.prefsDefaultThreshold == 1500; }},
        {"threshold 0 gives 1500", [](AppSettings& s) { s.receive.prefsDefaultThreshold = 0; },
         [](const AppSettings& s) { return s.receive.prefsDefaultThreshold == 1500; }},
        {"threshold 1 stays", [](AppSettings& s) { s.receive.prefsDefaultThreshold = 1; },
         [](const AppSettings& s) { return s.receive.prefsDefaultThreshold == 1; }},
        {"skew 0.5 gives 1.0", [](AppSettings& s) { s.receive.prefsDefaultSkew = 0.5; },
         [](const AppSettings& s) { return s.receive.prefsDefaultSkew == 1.0; }},
        {"skew 0.5001 stays", [](AppSettings& s) { s.receive.prefsDefaultSkew = 0.5001; },
         [](const AppSettings& s) { return s.receive.prefsDefaultSkew == 0.5001; }},
        {"user threshold 0 gives 1500", [](AppSettings& s) { s.receive.prefsDefaultUserThreshold = 0; },
         [](const AppSettings& s) { return s.receive.prefsDefaultUserThreshold == 1500; }},
        {"user threshold 1 stays", [](AppSettings& s) { s.receive.prefsDefaultUserThreshold = 1; },
         [](const AppSettings& s) { return s.receive.prefsDefaultUserThreshold == 1; }},
        {"CW speed 4 gives 20", [](AppSettings& s) { s.transmit.prefsCwWPM = 4; },
         [](const AppSettings& s) { return s.transmit.prefsCwWPM == 20; }},
        {"CW speed 5 stays", [](AppSettings& s) { s.transmit.prefsCwWPM = 5; },
         [](const AppSettings& s) { return s.transmit.prefsCwWPM == 5; }},
        {"call-sign delay 0.0 gives 0.5", [](AppSettings& s) { s.transmit.callsignDelay = 0.0; },
         [](const AppSettings& s) { return s.transmit.callsignDelay == 0.5; }},
        {"call-sign delay 0.05 gives 0.1", [](AppSettings& s) { s.transmit.callsignDelay = 0.05; },
         [](const AppSettings& s) { return s.transmit.callsignDelay == 0.1; }},
        {"call-sign delay 2.5 gives 2.0", [](AppSettings& s) { s.transmit.callsignDelay = 2.5; },
         [](const AppSettings& s) { return s.transmit.callsignDelay == 2.0; }},
        {"call-sign delay 0.1 stays", [](AppSettings& s) { s.transmit.callsignDelay = 0.1; },
         [](const AppSettings& s) { return s.transmit.callsignDelay == 0.1; }},
        {"call-sign delay 2.0 stays", [](AppSettings& s) { s.transmit.callsignDelay = 2.0; },
         [](const AppSettings& s) { return s.transmit.callsignDelay == 2.0; }},
        {"noise limits of 0.0 and -0.0 give 1.0",
         [](AppSettings& s) {
             // Both zeros are covered because -0.0 compares equal to 0.0 although its sign bit
             // differs. A rule that looked at the stored bits would miss the second field.
             s.receive.prefsMaxNoiseToSave = 0.0;
             s.receive.prefsNoiseToAbort = -0.0;
         },
         [](const AppSettings& s) {
             return s.receive.prefsMaxNoiseToSave == 1.0 && s.receive.prefsNoiseToAbort == 1.0;
         }},
        {"noise limits of 0.001 stay",
         [](AppSettings& s) {
             // Together with the row above, this shows that the rule replaces zero and does not
             // impose a larger minimum: 0.001 is far below the replacement 1.0 and still stays.
             s.receive.prefsMaxNoiseToSave = 0.001;
             s.receive.prefsNoiseToAbort = 0.001;
         },
         [](const AppSettings& s) {
             // Exact comparison is meant here. 0.001 has no exact binary form, so it comes back
             // equal only if the file keeps the full double; passing through a float would give
             // about 0.00100000005 and fail.
             return s.receive.prefsMaxNoiseToSave == 0.001 && s.receive.prefsNoiseToAbort == 0.001;
         }},
        {"output volume 0.0 stays (no rule)", [](AppSettings& s) { s.receive.prefsOutputVolume = 0.0; },
         [](const AppSettings& s) { return s.receive.prefsOutputVolume == 0.0; }},
        {"noise threshold 0 gives 64", [](AppSettings& s) { s.receive.prefsNoiseThreshold = 0; },
         [](const AppSettings& s) { return s.receive.prefsNoiseThreshold == 64; }},
        {"noise threshold 300 gives 255", [](AppSettings& s) { s.receive.prefsNoiseThreshold = 300; },
         [](const AppSettings& s) { return s.receive.prefsNoiseThreshold == 255; }},
        {"upload mode -1 gives 0", [](AppSettings& s) { s.net.prefsFtpMode = -1; },
         [](const AppSettings& s) { return s.net.prefsFtpMode == 0; }},
        {"upload mode 9 gives 4", [](AppSettings& s) { s.net.prefsFtpMode = 9; },
         [](const AppSettings& s) { return s.net.prefsFtpMode == 4; }},
        {"upload file count 0 gives 1, not 4", [](AppSettings& s) { s.net.prefsFtpN = 0; },
         [](const AppSettings& s) { return s.net.prefsFtpN == 1; }},
        {"tone 9 Hz gives 1750", [](AppSettings& s) { s.transmit.prefsToneFreq = 9; },
         [](const AppSettings& s) { return s.transmit.prefsToneFreq == 1750; }},
        {"tone 10 Hz stays", [](AppSettings& s) { s.transmit.prefsToneFreq = 10; },
         [](const AppSettings& s) { return s.transmit.prefsToneFreq == 10; }},
        {"an all-blank header bar gets its yellow back",
         [&](AppSettings& s) {
             // The yellow returns only when the whole header looks blank. This row leaves the
             // header switch, the gradient and the text as a new AppSettings has them, and the
             // four rows after it each set one thing that makes a black bar count as a real
             // choice.
             s.editor.prefsHeaderColor = black;
             s.editor.prefsHeaderTextColor = black;
         },
         [&](const AppSettings& s) {
             // Only the bar is mended. The text colour stays black, which is readable on yellow.
             return s.editor.prefsHeaderColor == yellow && s.editor.prefsHeaderTextColor == black;
         }},
        {"a black header stays once the header is on",
         [&](AppSettings& s) {
             s.editor.prefsHeaderColor = black;
             s.editor.prefsTransmitHeader = true;
         },
         [&](const AppSettings& s) { return s.editor.prefsHeaderColor == black; }},
        {"a black header stays with the gradient on",
         [&](AppSettings& s) {
             s.editor.prefsHeaderColor = black;
             s.editor.prefsTransmitHeaderGradient = true;
         },
         [&](const AppSettings& s) { return s.editor.prefsHeaderColor == black; }},
        {"a black header stays with a header text",
         [&](AppSettings& s) {
             s.editor.prefsHeaderColor = black;
             s.editor.prefsHeaderText = "CQ";
         },
         [&](const AppSettings& s) { return s.editor.prefsHeaderColor == black; }},
        {"a black header stays with a coloured text",
         [&](AppSettings& s) {
             s.editor.prefsHeaderColor = black;
             // One component of 1 is the smallest step away from black, so this pins the test to
             // exactly zero in all components and not to some darkness limit.
             s.editor.prefsHeaderTextColor = QColor(0, 0, 1);
         },
         [&](const AppSettings& s) { return s.editor.prefsHeaderColor == black; }},
        {"four black spectrum colours become the four defaults",
         [&](AppSettings& s) {
             // The four spectrum colours are judged as a group, so all of them must be black for
             // the defaults to return. The tick colour's default is itself black, which means that
             // a black tick alone says nothing about whether the settings were blank.
             s.receive.prefsSpectrumMarkerColor = s.receive.prefsSpectrumTickColor = black;
             s.receive.prefsSpectrumColor = s.receive.prefsSpectrumBackgroundColor = black;
         },
         [](const AppSettings& s) {
             return s.receive.prefsSpectrumMarkerColor == QColor(0, 0, 255) &&
                    s.receive.prefsSpectrumTickColor == QColor(0, 0, 0) &&
                    s.receive.prefsSpectrumColor == QColor(255, 0, 0) &&
                    s.receive.prefsSpectrumBackgroundColor == QColor(200, 200, 200);
         }},
        {"one non-zero spectrum component keeps all four as stored",
         [&](AppSettings& s) {
             s.receive.prefsSpectrumMarkerColor = s.receive.prefsSpectrumTickColor =
                 s.receive.prefsSpectrumColor = black;
             // A single component of 1 among the twelve is enough to keep the other three colours
             // black. Repairing each colour separately would turn the marker blue and fail here.
             s.receive.prefsSpectrumBackgroundColor = QColor(1, 0, 0);
         },
         [&](const AppSettings& s) {
             return s.receive.prefsSpectrumMarkerColor == black &&
                    s.receive.prefsSpectrumTickColor == black && s.receive.prefsSpectrumColor == black &&
                    s.receive.prefsSpectrumBackgroundColor == QColor(1, 0, 0);
         }},
    };
    for (const RepairCase& c : cases) {
        // A new AppSettings for each row keeps one row's bad value from reaching the next.
        AppSettings stored;
        c.store(stored);
        EXPECT_TRUE(c.readBackAsExpected(throughTheFile(stored))) << c.what;
    }
}

TEST(PrefsRepair, ColourComponentsOutsideTheByteRangeAreHeldAtItsEnds) {
    // Only a damaged file holds these; header components are signed, spectrum
    // components unsigned, so 0xFFFFFFFF is -1 in one and 4294967295 in the other.
    AppSettings s;
    QByteArray bytes = encodePrefs(s);
    AppSettings scratch;
    qsizetype header = -1, marker = -1;
    // Finds where two colours start without fixed offsets. Decoding ever longer beginnings returns
    // how many whole fields fit, so the shortest length giving 32 fields is where the next one,
    // the header colour's first component, begins; 40 fields does the same for the spectrum
    // marker. Adding or moving a field before these colours in the file means changing both
    // counts.
    for (qsizetype length = 0; length <= bytes.size() && marker < 0; ++length) {
        const int fields = decodePrefs(bytes.left(length), scratch);
        // Only the first hit counts. The following field takes four bytes, so the result stays 32
        // for four lengths in a row, and without the check on header the last of them, three bytes
        // too far, would win.
        if (fields == 32 && header < 0)
            header = length;
        if (fields == 40)
            marker = length;
    }
    // Both offsets are used as indexes below, so a field that was not found, still at -1, has to
    // end the test here.
    ASSERT_GT(header, 0);
    ASSERT_GT(marker, 0);
    // Four bytes of 0xFF read the same in either byte order. Only the first component, red, of
    // each colour is overwritten.
    for (int i = 0; i < 4; ++i) {
        bytes[header + i] = char(0xFF);
        bytes[marker + i] = char(0xFF);
    }
    AppSettings read;
    // All fields must still be read: an out-of-range component is limited and does not stop
    // decoding. repairPrefs is not called, so the limiting seen below is done by decodePrefs.
    ASSERT_EQ(decodePrefs(bytes, read), prefs_test::allFields());
    // The header was stored as yellow (255, 255, 0). Its red now reads as -1 and is raised to 0,
    // leaving pure green.
    EXPECT_EQ(read.editor.prefsHeaderColor, QColor(0, 255, 0));
    // The marker was stored as blue (0, 0, 255). Its red reads as 4294967295 and is lowered to
    // 255; treating it as signed would give 0 instead.
    EXPECT_EQ(read.receive.prefsSpectrumMarkerColor, QColor(255, 0, 255));
}
