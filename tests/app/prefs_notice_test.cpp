// The notice about the preferences file, as the main window's first opening shows it: every
// setting not taken as stored named by the texts of its controls on screen, with what became of it.
#include "PrefsTestSupport.h"
#include "app/PrefsNotice.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace prefs;

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both sit at
// namespace scope and outlive the application in each test.
int argc1 = 1;
char arg0[] = "prefs_notice_test";
char* argv1[] = {arg0, nullptr};

// The array is taken by value, so the caller's stays as it was; the position must lie inside it.
QByteArray withByte(QByteArray bytes, qsizetype at, char value) {
    bytes[at] = value;
    return bytes;
}

TEST(PrefsNotice, NamesEverySettingNotTakenByItsLabelOnScreen) {
    // The application must exist before any widget and go after the window; locals are destroyed
    // in reverse order, which gives that.
    QApplication app(argc1, argv1);
    Window1 window; // its controls only, as the opening shows them
    const ControlLookup controls = controlsOf(window);
    QTemporaryDir folder;
    // No path beside the program is given, so the file is read from the user path and a damaged
    // copy lands next to it.
    const PrefsLocation location{QString(), folder.filePath("Orvik SSTV Prefs")};
    const QString copy = location.userConfig + ".damaged";

    // Each file starts from the defaults, so only the fields a case changes can bring lines into
    // its notice.
    const auto fileOf = [](const std::function<void(AppSettings&)>& change) {
        AppSettings settings;
        change(settings);
        return encodePrefs(settings);
    };
    const QByteArray sound = encodePrefs(AppSettings{});
    // Prefix, two empty device names and the automatic skew: the automatic save's byte.
    constexpr qsizetype kAutoSaveByte = kReservedPrefixBytes + 3;

    struct Case {
        const char* what;
        QByteArray file;
        QString notice;
    };
    const Case cases[] = {
        {"a sound file", sound, QString()},
        {"a file cut short", sound.left(kReservedPrefixBytes + 40),
         "The preferences file was damaged: 12 of its " + QString::number(prefs_test::allFields() - 1) +
             " settings could be read, the others are back to their defaults. A copy of it is kept as " + copy +
             "."},
        {"an out-of-range port and an unreadable switch",
         withByte(fileOf([](AppSettings& s) { s.net.prefsUdpStatusPort = 70000; }), kAutoSaveByte, 7),
         "The preferences file was damaged. A copy of it is kept as " + copy +
             ".\n\n"
             "Settings it held that could not be used:\n"
             "\u2022 Auto Save (Receive page): could not be read, set to off.\n"
             "\u2022 UDP Status Port (Setup page): 70000 was out of range, set to 0."},
        {"values the repair rules replace", fileOf([](AppSettings& s) {
             s.receive.prefsDefaultSkew = -1e308;
             s.transmit.prefsCwWPM = 4;
             // A valid value brings no line: the expected notice names Skew and WPM but not this
             // switch.
             s.receive.prefsAutoSkew = true;
         }),
         "Settings in the preferences file that could not be used:\n"
         "\u2022 Skew (Receive page): -1e+308 was out of range, set to 1.\n"
         "\u2022 WPM (Setup page): 4 was out of range, set to 20."},
        {"the spectrum colours of an older file", fileOf([](AppSettings& s) {
             s.receive.prefsSpectrumMarkerColor = s.receive.prefsSpectrumTickColor =
                 s.receive.prefsSpectrumColor = s.receive.prefsSpectrumBackgroundColor = QColor(0, 0, 0);
         }),
         "Settings in the preferences file that could not be used:\n"
         // The tick colour's default is black: it stays.
         "\u2022 Spectrum marker colour (Receive page): black as in older files, set to red 0, green 0, blue "
         "255.\n"
         "\u2022 Spectrum trace colour (Receive page): black as in older files, set to red 255, green 0, "
         "blue 0.\n"
         "\u2022 Spectrum background colour (Receive page): black as in older files, set to red 200, green "
         "200, "
         "blue 200."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(location.userConfig);
        // The cases share one path; truncating keeps the tail of a longer earlier file from
        // following a shorter one, such as the cut file after the sound one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        // Closing flushes the buffered bytes before readPrefsFile opens the path itself.
        file.close();
        AppSettings read;
        const PrefsReadResult result = readPrefsFile(location, read);
        EXPECT_EQ(prefsNotice(result, controls).toStdString(), c.notice.toStdString());
    }
}

TEST(PrefsNotice, EverySettingHasANameOnScreenOrInWords) {
    QApplication app(argc1, argv1);
    Window1 window;
    const ControlLookup controls = controlsOf(window);
    // Built by hand with one unreadable change for each field but the reserved prefix, so all
    // names are checked without a damaged file for each.
    PrefsReadResult result;
    result.outcome = PrefsReadResult::Outcome::Complete;
    for (const PrefsField& field : prefsLayout()) {
        if (field.kind != PrefsFieldKind::ReservedPrefix) {
            result.changes.append(
                {QString::fromLatin1(field.name), PrefsFieldChange::Why::Unreadable, {}, "x"});
        }
    }
    const QStringList lines = prefsNotice(result, controls).split('\n');
    ASSERT_EQ(lines.size(), result.changes.size() + 1);
    for (qsizetype i = 0; i < result.changes.size(); ++i) {
        const QString& line = lines.at(i + 1);
        // Finding the field's own name, such as prefsCwWPM, would mean that no on-screen text
        // replaced it.
        EXPECT_FALSE(line.contains(result.changes.at(i).field)) << line.toStdString();
        // An empty name would leave the bullet followed by a colon, or by a second space when only
        // the place in brackets remains.
        EXPECT_FALSE(line.startsWith(QStringLiteral("\u2022 :")) ||
                     line.startsWith(QStringLiteral("\u2022  ")))
            << line.toStdString();
    }
    // Settings that share a control's text are told apart.
    EXPECT_NE(lines.indexOf(QRegularExpression("^\u2022 SSTV Mode \\(Receive page\\): .*")), -1);
    // The pattern has to match the whole line, hence the closing .*, and indexOf gives -1 when no
    // line does.
    EXPECT_NE(lines.indexOf(QRegularExpression("^\u2022 SSTV Mode \\(Transmit page\\): .*")), -1);
    EXPECT_NE(lines.indexOf(QRegularExpression("^\u2022 Set Image Save Directory \\(File menu\\): .*")), -1);
}

} // namespace
