// The sound output as the window meets it: with no device to play on, Transmit, the tone and the
// CW buttons key nothing and start nothing but say why; a transmission whose sound broke up on the
// way says so where the transmit status shows and in the diagnostic log. On the test engine, whose
// sound report the test sets.
#include "TransmitTestSupport.h"
#include "support/LogCapture.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace transmit_test;
using test_support::LogCapture;
using test_support::LoopbackUdpReceiver;

namespace {

// Used both to list the port and to filter its log entries in pttChanges(), so the two must stay
// the same path.
const QString kPttPort = QStringLiteral("/dev/ttyUSB0");

// Each test starts with the window open, a serial port ready for PTT, and a receiver for the
// status texts. The settings are made before openWindow() because the stored port opens with the
// window.
class SoundOutputTest : public ::testing::Test {
protected:
    SoundOutputTest() : engine_(station_.engine()) {
        station_.ports().listed = {{QStringLiteral("ttyUSB0"), kPttPort}};
        station_.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyUSB0");
        // Setting 1 puts PTT on RTS, the line that pttChanges() filters for. With 0 the keying
        // would show on DTR and the tests would miss it.
        station_.app().settings().transmit.prefsDtrRts = 1;
        station_.app().settings().net.prefsUdpStatusPort = receiver_.port();
        station_.app().settings().transmit.prefsSendCallAfterImage = true;
        station_.app().settings().transmit.prefsCallSign = QStringLiteral("K1ABC");
        station_.openWindow();
        // The mode is fixed by name, so the start announcement can be compared exactly with
        // "TXSTART B/W 8".
        ControlValue::setRow(w().SstvModeTransmitPopupMenu, w().SstvModeTransmitPopupMenu->findText("B/W 8"));
        // Opening the port logs its own line changes; dropping them lets pttChanges() begin empty.
        station_.ports().log.clear();
    }
    // A test may end with a message box still open, which must not be found by the next one.
    ~SoundOutputTest() override { closeMessageBoxes(); }

    Window1& w() { return station_.window(); }
    // What was done to the PTT line (RTS here) since the test began.
    QStringList pttChanges() {
        QStringList changes;
        for (const QString& entry : station_.ports().log) {
            if (entry.startsWith(kPttPort + QStringLiteral(" rts "))) {
                // The path and the space after it are cut off: "/dev/ttyUSB0 rts 1" becomes "rts
                // 1".
                changes << entry.mid(kPttPort.size() + 1);
            }
        }
        return changes;
    }

    TransmitStation station_;
    LoopbackUdpReceiver receiver_;
    // Bound to the engine inside station_, so station_ must stay declared before it: members are
    // initialized in order of declaration.
    testengine::TestEngineControl& engine_;
};

TEST_F(SoundOutputTest, WithoutAnOutputDeviceNothingIsKeyedOrSentAndOneMessageSaysWhy) {
    struct Case {
        const char* button;
        std::function<void(Window1&)> press;
    };
    const Case cases[] = {
        {"Transmit", [](Window1& w) { w.TransmitPushButton->click(); }},
        {"tone", [](Window1& w) { w.BevelButton1750->click(); }},
        {"Send CW",
         [](Window1& w) {
             // Text is filled in first, so an empty field cannot be the reason that nothing is
             // sent.
             ControlValue::setText(w.cwSendTextField, QStringLiteral("CQ"));
             w.SendCwPushButton->click();
         }},
        {"CW ID", [](Window1& w) { w.CwIdPushButton->click(); }},
    };
    const QString reason = QStringLiteral("USB Audio CODEC: Device unavailable");
    // All the cases share one window, so anything a refused press left behind would show up in the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // True reports the output as unavailable, with the reason as the last argument. The second
        // argument is the running count of breaks.
        engine_.setSoundReport(true, 0, 0, reason.toStdString());
        engine_.clearCalls();
        c.press(w());

        EXPECT_EQ(station_.takeMessages(),
                  QStringList{QStringLiteral("The sound output could not be opened")});
        EXPECT_EQ(pttChanges(), QStringList()) << "the transmitter is never keyed";
        // The recorded calls were cleared just before the press, so this exact match proves that
        // the report is asked for once and that no other engine call follows it.
        EXPECT_EQ(engine_.callNames(), std::vector<std::string>{"GetSstvSoundReport"})
            << "nothing is handed to the engine to play";
        EXPECT_EQ(receiver_.nextText(0), std::nullopt) << "nothing is announced";
        EXPECT_FALSE(w().BevelButton1750->isChecked()) << "the tone button stays up";

        // A refused press must leave no half-started state for the next tick to pick up, so the
        // idle state and the PTT line are checked again after it.
        station_.tick();
        EXPECT_FALSE(station_.station().transmitLink().inTransmitMode());
        EXPECT_FALSE(station_.station().transmitLink().didSendCw());
        EXPECT_EQ(w().TxStatusLabel->text(), QStringLiteral("Idle"));
        EXPECT_EQ(pttChanges(), QStringList());
    }
}

TEST_F(SoundOutputTest, TheMessageGivesTheEnginesReason) {
    engine_.setSoundReport(true, 0, 0, "USB Audio CODEC: Device unavailable");
    w().TransmitPushButton->click();
    // openMessageBoxes() shows the reason after the bar, which the texts from takeMessages() in
    // the other tests leave out.
    const QStringList boxes = openMessageBoxes();
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "The sound output could not be opened | USB Audio CODEC: Device unavailable")});
}

TEST_F(SoundOutputTest, AnOutputThatGoesAwayDuringATransmissionEndsItAtTheNextPress) {
    engine_.setSoundReport(false, 0, 0);
    w().TransmitPushButton->click();
    // Reading the start text here also takes it off the receiver, so the next text read below can
    // be the abort.
    ASSERT_EQ(receiver_.nextText(), QStringLiteral("TXSTART B/W 8"));
    ASSERT_TRUE(station_.station().transmitLink().inTransmitMode());

    engine_.setSoundReport(true, 0, 0, "USB Audio CODEC stopped playing");
    // Pressed while the transmission is still running: the sound report is checked again, and the
    // failure ends the transmission, releases PTT and announces the abort.
    w().TransmitPushButton->click();
    EXPECT_EQ(station_.takeMessages(), QStringList{QStringLiteral("The sound output could not be opened")});
    EXPECT_FALSE(station_.station().transmitLink().inTransmitMode());
    EXPECT_EQ(pttChanges(), (QStringList{"rts 1", "rts 0"})) << "keyed once, then released";
    EXPECT_EQ(receiver_.nextText(), QStringLiteral("TXABORT"));
}

// The engine counts the breaks; the window compares its count at the start and the end of the
// transmission, so breaks before it (or while idle) are not this transmission's.
TEST_F(SoundOutputTest, ATransmissionThatBrokeUpIsReportedInTheWindowAndTheLog) {
    // Both numbers are the engine's running totals, not breaks per transmission. An empty text
    // means that no report is expected.
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
        QString shown;
    };
    // The difference counts: 7 to 10 gives 3 breaks, 0 to 1 gives the singular wording, and 4 to 4
    // gives no report although the total is not zero.
    const Case cases[] = {
        {7, 10, QStringLiteral("Sent with 3 breaks in the sound output: the picture may be damaged")},
        {0, 1, QStringLiteral("Sent with 1 break in the sound output: the picture may be damaged")},
        {4, 4, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        LogCapture log;
        // The previous case left this at 1, which would end the new transmission at its first
        // tick.
        engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 0);
        engine_.setSoundReport(false, c.before, 0);
        w().TransmitPushButton->click();
        station_.tick();
        EXPECT_TRUE(w().TransmitStatusLabel->text().startsWith(QStringLiteral("Transmitting line ")));

        // The count is raised before the output is marked done, because the tick that sees the end
        // also reads the count.
        engine_.setSoundReport(false, c.after, 0);
        engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
        station_.tick();
        EXPECT_FALSE(station_.station().transmitLink().inTransmitMode());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(w().TransmitStatusLabel->text(), c.shown) << "at the tick that ends it";
        }
        // This further tick brings the idle state, which must not wipe the report.
        station_.tick();
        EXPECT_EQ(w().TxStatusLabel->text(), QStringLiteral("Idle"));
        EXPECT_EQ(w().TransmitStatusLabel->text(), c.shown) << "the report stays until the next transmission";
        const QStringList logged = LogCapture::lines().filter(QStringLiteral("sound output"));
        if (c.shown.isEmpty()) {
            EXPECT_EQ(logged, QStringList());
        } else {
            EXPECT_EQ(logged, QStringList{QStringLiteral("velmora.diagnostic: Transmission ended with ") +
                                          QString::number(c.after - c.before) +
                                          (c.after - c.before == 1 ? " break" : " breaks") +
                                          QStringLiteral(" in the sound output")});
        }
    }
}

TEST_F(SoundOutputTest, TheNextTransmissionOrAnAbortClearsTheReport) {
    engine_.setSoundReport(false, 0, 0);
    w().TransmitPushButton->click();
    engine_.setSoundReport(false, 2, 0);
    engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    station_.tick();
    ASSERT_FALSE(w().TransmitStatusLabel->text().isEmpty());

    // The transmission has already ended with 2 breaks reported, so the button has just the report
    // left to clear.
    w().AbortTransmitPushButton->click();
    station_.tick();
    EXPECT_EQ(w().TransmitStatusLabel->text(), QString());
}

} // namespace

// CW sent on its own is counted from its start like a picture; CW keyed during a transmission is
// part of it, so its end neither reports nor clears the transmission's own count.
TEST_F(SoundOutputTest, CwSentAloneThatBrokeUpIsReportedAndCwInsideATransmissionIsNotCountedTwice) {
    LogCapture log;
    engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 0);
    // The count starts at 5 and ends at 7, so the CW is reported with 2 breaks.
    engine_.setSoundReport(false, 5, 0);
    w().cwSendTextField->setText(QStringLiteral("CQ"));
    w().SendCwPushButton->click();
    station_.tick();
    EXPECT_EQ(w().TransmitStatusLabel->text(), QStringLiteral("Sending CW"));
    engine_.setSoundReport(false, 7, 0);
    engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    station_.tick();
    station_.tick();
    EXPECT_EQ(w().TransmitStatusLabel->text(),
              QStringLiteral("Sent with 2 breaks in the sound output: the CW may be garbled"));
    // Checked before the second half, whose transmission breaks up too and would be counted among
    // these lines.
    EXPECT_EQ(LogCapture::lines().filter(QStringLiteral("sound output")),
              QStringList{QStringLiteral("velmora.diagnostic: CW ended with 2 breaks in the sound output")});

    // A transmission that broke, with CW keyed while it played: its report stands.
    engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 0);
    w().TransmitPushButton->click();
    // The transmission started at a count of 7 and ends at 8, hence 1 break. The wording must be
    // about the picture: a report made for this CW would speak of garbled CW instead.
    w().SendCwPushButton->click();
    station_.tick();
    engine_.setSoundReport(false, 8, 0);
    engine_.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    station_.tick();
    station_.tick();
    EXPECT_EQ(w().TransmitStatusLabel->text(),
              QStringLiteral("Sent with 1 break in the sound output: the picture may be damaged"));
}
