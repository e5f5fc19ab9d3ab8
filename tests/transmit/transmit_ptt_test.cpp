// PTT on a serial port, through the window's controls and SetPtt, on a fake port list: which port
// opens, the line states, the messages, and the release of the port before the next one opens and
// when the window closes.
#include "TransmitTestSupport.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QToolButton>
#include <gmock/gmock.h>
#include <vector>

using namespace transmit_test;
using test_support::FakeSerialPorts;
using ::testing::ElementsAre;

namespace {

// The fake port list keys its log entries, its lookup and its failure lists by this system path,
// while the settings, the menu and the messages use the short name "ttyUSB0".
const QString kUsb0 = QStringLiteral("/dev/ttyUSB0");

// Call it before openWindow(), because opening the window fills the menu and opens the stored
// port. With this single entry the menu has row 0 for ttyUSB0 and row 1 for "No PTT Control".
void listOnePort(TransmitStation& s) {
    s.ports().listed = {{QStringLiteral("ttyUSB0"), kUsb0}};
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyUSB0");
}

} // namespace

TEST(SerialPtt, TheStoredPortOpensAt9600WithBothLinesDrivenLowAtOnce) {
    TransmitStation s;
    s.ports().listed = {{QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")},
                        {QStringLiteral("ttyUSB0"), kUsb0}};
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyUSB0");
    Window1& w = s.openWindow();

    // The whole log is compared, so touching ttyS0 as well, or setting a line before the open,
    // would fail here too.
    EXPECT_EQ(s.ports().log,
              (QStringList{"/dev/ttyUSB0 open 9600", "/dev/ttyUSB0 dtr 0", "/dev/ttyUSB0 rts 0"}));
    // Rows follow the order of the listing, with "No PTT Control" after the last port, so the
    // second of two ports is row 1.
    EXPECT_EQ(w.serialPopup->currentIndex(), 1);
    QStringList rows;
    for (int i = 0; i < w.serialPopup->count(); ++i) {
        rows << w.serialPopup->itemText(i);
    }
    EXPECT_EQ(rows, (QStringList{"ttyS0", "ttyUSB0", "No PTT Control"}));
    EXPECT_TRUE(s.takeMessages().isEmpty());
}

TEST(SerialPtt, TheLineTableKeysTheChosenLineAndAlwaysDrivesTheOtherLow) {
    struct Case {
        qint64 dtrRts;
        bool on;
        bool dtr;
        bool rts;
    };
    // Setting 0 keys DTR, while 1 and 2 both key RTS. Each setting has a row for release too,
    // where both lines must be low.
    const std::vector<Case> cases{{0, true, true, false}, {0, false, false, false},
                                  {1, true, false, true}, {1, false, false, false},
                                  {2, true, false, true}, {2, false, false, false}};
    TransmitStation s;
    listOnePort(s);
    s.openWindow();
    // One station serves all the rows, so the setting changes while the port is already open. The
    // rows hold only if SetPtt reads the setting at each call instead of keeping the one from the
    // opening.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "prefsDtrRts " << c.dtrRts << (c.on ? " on" : " off"));
        // The opposite state first, so every row changes both lines it claims.
        s.app().settings().transmit.prefsDtrRts = c.dtrRts;
        s.station().transmitLink().SetPtt(!c.on);
        s.station().transmitLink().SetPtt(c.on);
        const auto port = s.ports().port(kUsb0);
        EXPECT_EQ(port->dtr, c.dtr);
        EXPECT_EQ(port->rts, c.rts);
    }
}

TEST(SerialPtt, ALineChangedWhileKeyedStaysHighUntilTheNextReleaseAndKeysAreNotCounted) {
    TransmitStation s;
    listOnePort(s);
    Window1& w = s.openWindow();
    const auto port = s.ports().port(kUsb0);
    ASSERT_EQ(w.DtrRtsPopupMenu->currentIndex(), 0);

    s.station().transmitLink().SetPtt(true);
    // Row 1 stores 1, which moves PTT to RTS for later keying while DTR is still high from the
    // SetPtt(true) under setting 0.
    ControlValue::setRow(w.DtrRtsPopupMenu, 1);
    EXPECT_EQ(s.app().settings().transmit.prefsDtrRts, 1);
    EXPECT_TRUE(port->dtr) << "the line menu touches no line";
    EXPECT_FALSE(port->rts);
    // The setting now names RTS, yet the raised line is DTR. A release that lowered just the
    // chosen line would leave the transmitter keyed, so both must go low.
    s.station().transmitLink().SetPtt(false);
    EXPECT_FALSE(port->dtr);
    EXPECT_FALSE(port->rts);

    s.station().transmitLink().SetPtt(true);
    s.station().transmitLink().SetPtt(true);
    s.station().transmitLink().SetPtt(false);
    EXPECT_FALSE(port->rts) << "two keys and one release leave the line low";
    EXPECT_FALSE(port->dtr);
}

TEST(SerialPtt, ThePttButtonKeysAsItsStateSays) {
    TransmitStation s;
    listOnePort(s);
    Window1& w = s.openWindow();
    const auto port = s.ports().port(kUsb0);
    ASSERT_TRUE(w.BevelButtonPTT->isCheckable());

    ControlValue::setDown(w.BevelButtonPTT, true);
    EXPECT_TRUE(port->dtr);
    s.station().transmitLink().SetPtt(false); // as the end of a transmission drops PTT
    EXPECT_TRUE(w.BevelButtonPTT->isChecked()) << "code never changes the button";
    ControlValue::setDown(w.BevelButtonPTT, false);
    EXPECT_FALSE(port->dtr);
    // The button has been let up by now, so this is a fresh press, and it must raise DTR although
    // the link itself dropped the line in between.
    ControlValue::setDown(w.BevelButtonPTT, true);
    EXPECT_TRUE(port->dtr);
}

TEST(SerialPtt, TheMenuOpensTheRightPortOrNone) {
    struct Case {
        const char* what;
        QList<transmit::SerialPortEntry> listed;
        QString stored;
        QStringList log;
        int selectedRow;
    };
    // The same name stands for two different devices, so the log must tell them apart by path.
    const QList<transmit::SerialPortEntry> twice{{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/a")},
                                                 {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/b")}};
    // The expected row is that of "No PTT Control" whenever nothing opens: row 2 after two ports,
    // row 0 when the list is empty. For the doubled name, /dev/a is opened, driven low and closed
    // before /dev/b opens, and the selection ends on row 1, the second entry.
    const std::vector<Case> cases{
        {"a name listed twice opens both in turn, the first released before the second",
         twice,
         QStringLiteral("ttyUSB0"),
         {"/dev/a open 9600", "/dev/a dtr 0", "/dev/a rts 0", "/dev/a dtr 0", "/dev/a rts 0", "/dev/a close",
          "/dev/b open 9600", "/dev/b dtr 0", "/dev/b rts 0"},
         1},
        {"a name no longer listed", twice, QStringLiteral("ttyUSB7"), {}, 2},
        {"no stored name", twice, QString(), {}, 2},
        {"the stored choice of no port", twice, QStringLiteral("No PTT Control"), {}, 2},
        {"no port at all", {}, QStringLiteral("ttyUSB0"), {}, 0},
    };
    // Each case builds its own station, as the stored name is acted on when the window opens and
    // the log must hold that one opening.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitStation s;
        s.ports().listed = c.listed;
        s.app().settings().transmit.prefsSerialPort = c.stored;
        Window1& w = s.openWindow();
        EXPECT_EQ(s.ports().log, c.log);
        EXPECT_EQ(w.serialPopup->currentIndex(), c.selectedRow);
        EXPECT_EQ(s.app().settings().transmit.prefsSerialPort, c.stored)
            << "the stored choice survives the listing";
        EXPECT_TRUE(s.takeMessages().isEmpty());
    }
}

TEST(SerialPtt, APortGoneBeforeItIsChosenOpensNothingAndShowsNothing) {
    TransmitStation s;
    s.ports().listed = {{QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")},
                        {QStringLiteral("ttyUSB0"), kUsb0}};
    Window1& w = s.openWindow();
    // The menu still shows ttyUSB0 at row 1, so choosing it tests that the name is looked up in
    // the current listing, not in the one the menu was filled from.
    s.ports().listed.removeLast(); // unplugged after the menu was filled

    ControlValue::setRow(w.serialPopup, 1);

    // No port object is even made, yet the name is still stored as the choice.
    EXPECT_TRUE(s.ports().made.empty());
    EXPECT_EQ(s.app().settings().transmit.prefsSerialPort, QStringLiteral("ttyUSB0"));
    EXPECT_TRUE(s.takeMessages().isEmpty());
}

TEST(SerialPtt, APortThatFailsToOpenIsReportedOnceKeptAsTheChoiceAndKeysNothing) {
    TransmitStation s;
    s.ports().listed = {{QStringLiteral("ttyUSB9"), QStringLiteral("/dev/ttyUSB9")}};
    s.ports().failingOpens = {QStringLiteral("/dev/ttyUSB9")};
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyUSB9");
    s.openWindow();

    EXPECT_EQ(s.takeMessages(), QStringList{QStringLiteral("Failure to open serial port ttyUSB9")});
    EXPECT_EQ(s.app().settings().transmit.prefsSerialPort, QStringLiteral("ttyUSB9"));
    // Clearing the log here leaves just what the two SetPtt calls do, which must be nothing, since
    // a port that failed to open has no lines to drive.
    s.ports().log.clear();
    s.station().transmitLink().SetPtt(true);
    s.station().transmitLink().SetPtt(false);
    EXPECT_TRUE(s.ports().log.isEmpty());
}

TEST(SerialPtt, LinesThatCannotBeSetShowNoMessage) {
    TransmitStation s;
    listOnePort(s);
    // Set before the window opens, so the lowering of both lines at opening fails as well as the
    // later keying. Neither may close the port.
    s.ports().failingLines = {kUsb0};
    s.openWindow();
    s.station().transmitLink().SetPtt(true);
    EXPECT_TRUE(s.takeMessages().isEmpty());
    EXPECT_TRUE(s.ports().port(kUsb0)->open);
}

TEST(SerialPtt, ChoosingAnotherRowReleasesThePortAndASharedHolderFindsNone) {
    TransmitStation s;
    listOnePort(s);
    Window1& w = s.openWindow();
    // The holder gets a weak pointer, so it cannot keep the device open after the link lets go; it
    // has to lock the pointer for each use and cope with null.
    const std::weak_ptr<transmit::SerialPort> shared = s.station().transmitLink().pttLine().port();
    ASSERT_FALSE(shared.expired());
    // Keyed first, so the release has a raised line to lower. The lines must fall before the
    // close, or the port would be given up with the transmitter still keyed.
    s.station().transmitLink().SetPtt(true);
    s.ports().log.clear();

    ControlValue::setRow(w.serialPopup, 1); // "No PTT Control"

    EXPECT_EQ(s.ports().log, (QStringList{"/dev/ttyUSB0 dtr 0", "/dev/ttyUSB0 rts 0", "/dev/ttyUSB0 close"}));
    EXPECT_TRUE(shared.expired());
    EXPECT_EQ(s.app().settings().transmit.prefsSerialPort, QStringLiteral("No PTT Control"));
}

TEST(SerialPtt, ClosingTheWindowWithThePttButtonDownReleasesThePortAndTheNextWindowOpensItAgain) {
    TransmitStation s;
    listOnePort(s);
    Window1& w = s.openWindow();
    ControlValue::setDown(w.BevelButtonPTT, true);
    ASSERT_TRUE(s.ports().port(kUsb0)->dtr);
    s.ports().log.clear();

    w.close(); // released by the closing itself, before the window object goes
    EXPECT_EQ(s.ports().log, (QStringList{"/dev/ttyUSB0 dtr 0", "/dev/ttyUSB0 rts 0", "/dev/ttyUSB0 close"}));
    EXPECT_EQ(s.ports().openCount(), 0);
    s.closeWindow();

    s.openWindow();
    // One port object was made for each window: the first was closed with its window and is not
    // reused, so two were made but one is open.
    EXPECT_EQ(s.ports().made.size(), 2u);
    EXPECT_TRUE(s.ports().port(kUsb0)->open);
    EXPECT_EQ(s.ports().openCount(), 1);
}

TEST(SerialPtt, TheSpeedMenuReappliesItsRateToTheOpenPortOnly) {
    TransmitStation s;
    s.ports().listed = {{QStringLiteral("ttyUSB0"), kUsb0}};
    Window1& w = s.openWindow();
    // Row 6 is 4800 baud. No name is stored, so no port is open to take the rate, but the choice
    // must be remembered for the opening below.
    ControlValue::setRow(w.PopupMenuSerialBaud, 6); // no port yet: nothing
    EXPECT_TRUE(s.ports().log.isEmpty());

    ControlValue::setRow(w.serialPopup, 0);
    EXPECT_EQ(s.ports().port(kUsb0)->baudRate, 4800) << "a port opens at the speed menu's rate";
    // Row 13 is 57600 baud. The new rate must reach the port that is already open, so the last log
    // entry is a rate change and not another opening.
    ControlValue::setRow(w.PopupMenuSerialBaud, 13);
    EXPECT_EQ(s.ports().log.last(), QStringLiteral("/dev/ttyUSB0 baud 57600"));
}
