// The receive status display against the scriptable test engine: decode-state sequences and what
// each state does once or on every tick, the new-picture report, the automatic skew and offset at a
// picture's end, the ignored VIS code, the title, the transmit progress and the CW display.
#include "ReceiveTestSupport.h"
#include "support/LogCapture.h"
#include "transmit/panel/TransmitStatusCanvasClass.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace receive_test;
using ::testing::ElementsAre;

namespace {

// The tests address these modes by row: 0 is Martin M1 (code 44), 1 has code 36, 2 is Scottie S1
// (60) and 3 is Robot 36 (8). Row 5 is one past the end.
void fiveModes(testengine::TestEngineControl& e) {
    addStandardModes(e);
}

} // namespace

// The numbers given to tickInState are decode states: 0 waits for a VIS code, 4 starts a picture,
// 1 receives lines, 5 has finished, 6 is a noise abort, 3 is image done and 2 is idle. One tick is
// one poll of the engine, so a state that lasts is seen again and its one-time work must not be
// repeated.
TEST(ReceiveStatus, APictureFromVisToFinishActsOnItsEndOnce) {
    // Automatic saving and the gallery switch are off: what follows a picture's end is the
    // received-images side's to decide, so the events are told whatever the settings.
    TestStation s(fiveModes);
    auto& w = s.window();
    auto& n = s.neighbours();
    QStringList udpAtFinish;
    // Copies the messages at the moment the end is told; looking at n.udp after the ticks could
    // not show which of the two came first.
    n.onPictureFinished = [&] { udpAtFinish = n.udp; };
    s.engine().setStatusU32(SSTV_STATUS_VIS_CODE, 60);
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, 2);
    s.engine().setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, -12.4);
    s.engine().setStatusDouble(SSTV_STATUS_FIGURE_OF_MERIT, 0.25);

    QStringList labels;
    // Collects the label after each tick, so the whole sequence of texts is compared at once.
    const auto tick = [&](std::uint32_t state) {
        s.tickInState(state);
        labels << w.SstvStatusLabel->text();
    };
    tick(0);
    EXPECT_EQ(n.events, QStringList{"waitingForVis"});
    // The report of a new picture is separate from the decode state and stays set until it is
    // acknowledged, so it is raised before the tick that is to see it.
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    tick(4);
    s.engine().setStatusU32(SSTV_STATUS_NUM_LINES_RECEIVED, 17);
    tick(1);
    // From here on the log holds just the two finished ticks, which makes the count of idle
    // requests below exact.
    s.engine().clearCalls();
    tick(5);
    tick(5); // the engine has not yet taken the idle state

    EXPECT_EQ(labels, (QStringList{"Waiting for VIS Code", "Starting to get image",
                                   "Getting image line 17 with offset -12 Hz", "Receive Finished",
                                   "Receive Finished"}));
    // Two ticks saw the finished state, but the stop message, the statistics and the picture's end
    // belong to the first. The idle request is different: it is repeated until the engine takes
    // it.
    EXPECT_EQ(n.udp.count(QStringLiteral("RXSTOP")), 1);
    // value() gives an empty string for an index out of range, so a missing message fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(udpAtFinish.value(udpAtFinish.size() - 1), QStringLiteral("RXSTOP"))
        << "the end is told after its status message, so a save's message follows it";
    EXPECT_EQ(s.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{60, 1}}));
    EXPECT_THAT(n.events, ElementsAre("waitingForVis", "receivingLines", "pictureFinished"))
        << "the lines as they arrive, the end once";
    EXPECT_EQ(s.engine().callsTo("SetSstvDecodeState").size(), 2u)
        << "the engine is asked for idle each time";
    // The offset is rounded to whole hertz, -12.4 to -12, while the noise figure has four
    // decimals.
    EXPECT_EQ(w.SstvLastOffsetFrequency->text(), QStringLiteral("Last Offset -12 Hz   Noise: 0.2500"));

    // The engine moves on; the next picture is acted on again.
    tick(2);
    // Raised again because the first picture's report was acknowledged. Leaving the finished state
    // and this report both mark what follows as another picture.
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    tick(4);
    tick(1);
    tick(5);
    EXPECT_EQ(n.udp.count(QStringLiteral("RXSTOP")), 2);
    EXPECT_EQ(n.count(QStringLiteral("pictureFinished")), 2);
    EXPECT_EQ(s.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{60, 2}}));
}

// The engine counts the breaks in the sound input; a picture compares the count at its start and
// its end, so breaks before it are not its own. The count comes with the status the poll reads
// anyway: fetching the sound report would wake a sleeping output device on a station that only
// listens.
TEST(ReceiveStatus, APictureReceivedWithBreaksInTheSoundInputSaysSo) {
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
        QString shown;
    };
    const Case cases[] = {
        {5, 7, QStringLiteral("Received with 2 breaks in the sound input: the picture may be damaged")},
        {0, 1, QStringLiteral("Received with 1 break in the sound input: the picture may be damaged")},
        {3, 3, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        TestStation s(fiveModes);
        auto& w = s.window();
        test_support::LogCapture log;
        // The count runs on from before the picture, so the first case starts at 5: the start tick
        // has to remember that 5 for the end to report 7 - 5 = 2.
        s.engine().setStatusU32(SSTV_STATUS_SOUND_INPUT_BREAKS, c.before);
        // Opening the station may already have fetched reports, so the ticks are measured against
        // this number rather than against zero.
        const std::size_t reports = s.engine().callsTo("GetSstvSoundReport").size();
        s.tickInState(0);
        s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
        s.tickInState(4);
        s.tickInState(1);
        // Raised after the last line and before the finished tick, so it is the end that has to
        // read the count again.
        s.engine().setStatusU32(SSTV_STATUS_SOUND_INPUT_BREAKS, c.after);
        s.tickInState(5);
        // A further tick in the idle state: the message has to outlast the end, or the user would
        // hardly see it.
        s.tickInState(2);
        EXPECT_EQ(s.engine().callsTo("GetSstvSoundReport").size(), reports) << "the output was woken";
        EXPECT_EQ(w.IgnoredVisLabel->text(), c.shown);
        // One log line for a damaged picture and none for a sound one, even though the label stays
        // up over several ticks.
        EXPECT_EQ(log.lines().filter(QStringLiteral("sound input")).size(), c.shown.isEmpty() ? 0 : 1)
            << log.lines().join(QStringLiteral("\n")).toStdString();

        // The next picture starts afresh.
        s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
        s.tickInState(4);
        EXPECT_EQ(w.IgnoredVisLabel->text(), QString());
    }
}

TEST(ReceiveStatus, APictureThatBeganUnseenIsStillActedOnAfterAnEndJustHandled) {
    // The engine finished one picture, was set idle, and finished the next (a short one from a file)
    // before the following tick: the report of a new picture tells the two ends apart.
    TestStation s(fiveModes);
    // The first end, acted on as usual. Without the report raised next, the second tick would look
    // just like a finished state that the engine has not yet left, and the second picture would be
    // lost.
    s.tickInState(5);
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    s.tickInState(5);
    EXPECT_EQ(s.neighbours().udp.count(QStringLiteral("RXSTOP")), 2);
}

TEST(ReceiveStatus, APictureThatStartsAndEndsWithinOneTickIsTakenUpBeforeItsEndIsActedOn) {
    // Martin M1 shown; a Robot 36 picture began and finished between two ticks. Its start message,
    // and the menu's mode after which the automatic save names the picture, come before its end is
    // acted on.
    TestStation s(fiveModes);
    auto& w = s.window();
    auto& n = s.neighbours();
    // The menu has to start on another mode, or finding Robot 36 at the save would prove nothing.
    ASSERT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Martin M1"));
    QString menuAtSave;
    // Reads the menu inside the callback, at the point where a save would take the name from it.
    n.onPictureFinished = [&] { menuAtSave = w.SstvModePopupMenu->currentText(); };
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, 3);
    s.engine().setStatusU32(SSTV_STATUS_VIS_CODE, 8);
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    s.engine().setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, -3.2);
    s.engine().setStatusDouble(SSTV_STATUS_FIGURE_OF_MERIT, 0.1);

    // One tick carries both the start report and the finished state, so the poll must handle the
    // start before the end.
    s.tickInState(5);
    s.tickInState(5); // the report was acknowledged; the engine has not yet taken the idle state

    // The offset comes first, -3.2 rounded to -3, then the start with the mode's name, then the
    // stop. The second tick adds nothing, since the report is gone and this end has been handled.
    EXPECT_EQ(n.udp, (QStringList{"FREQOFFSET -3", "RXSTART Robot 36", "RXSTOP"}));
    EXPECT_EQ(n.count(QStringLiteral("pictureFinished")), 1);
    EXPECT_EQ(menuAtSave, QStringLiteral("Robot 36"));
    EXPECT_EQ(s.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{8, 1}}));
    EXPECT_EQ(w.SstvStatusLabel->text(), QStringLiteral("Receive Finished"));
}

TEST(ReceiveStatus, ANoiseAbortSendsNothingCountsNothingAndIsToldOnce) {
    TestStation s(fiveModes);
    // A picture in progress without a start report, so no start message is due and the empty
    // message list below speaks for the abort alone.
    s.tickInState(1);
    s.tickInState(6);
    s.tickInState(6);
    EXPECT_EQ(s.window().SstvStatusLabel->text(), QStringLiteral("Noise Abort"));
    EXPECT_EQ(s.neighbours().udp, QStringList{});
    EXPECT_TRUE(s.app().settings().receive.receivedModesDict.isEmpty());
    EXPECT_THAT(s.neighbours().events, ElementsAre("receivingLines", "pictureAborted"))
        << "an aborted picture is not finished: nothing to save";
    // As with a finished picture, idle is requested on each tick while the aborted state lasts,
    // though the event is told once.
    EXPECT_EQ(s.engine().callsTo("SetSstvDecodeState").size(), 2u);
}

TEST(ReceiveStatus, UndefinedStatesLeaveTheLabelAndIdleStatesTheirTexts) {
    TestStation s(fiveModes);
    s.tickInState(3);
    EXPECT_EQ(s.window().SstvStatusLabel->text(), QStringLiteral("Image Done"));
    // State 7 has no text of its own, so the label keeps what state 3 wrote.
    s.tickInState(7);
    EXPECT_EQ(s.window().SstvStatusLabel->text(), QStringLiteral("Image Done"));
    // Neither of these states is an end to be cleared, so the engine is not asked for idle.
    EXPECT_TRUE(s.engine().callsTo("SetSstvDecodeState").empty());
    s.engine().setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, 3.0);
    // Idle also refreshes the last offset. The noise figure was not set in this test, hence
    // 0.0000.
    s.tickInState(2);
    EXPECT_EQ(s.window().SstvStatusLabel->text(), QStringLiteral("Idle"));
    EXPECT_EQ(s.window().SstvLastOffsetFrequency->text(), QStringLiteral("Last Offset 3 Hz   Noise: 0.0000"));
}

TEST(ReceiveStatus, EachPictureIsNamedAfterItsOwnStart) {
    TestStation s(fiveModes); // nothing saves the finished pictures
    // No start report is raised: the first tick that sees lines records the time by itself.
    s.tickInState(1);
    const double first = s.state().imageStartTimestamp;
    EXPECT_GT(first, 0);
    // Moving the start back makes a second recording visible; two readings taken moments apart
    // could be too close to tell.
    s.state().imageStartTimestamp = first - 100; // as if the picture had begun 100 s ago
    s.tickInState(1);
    EXPECT_EQ(s.state().imageStartTimestamp, first - 100) << "later lines of the same picture keep its start";
    s.tickInState(5);
    EXPECT_EQ(s.state().imageStartTimestamp, first - 100)
        << "the finished picture keeps its start for a save by hand";
    s.tickInState(2);
    s.tickInState(0);
    s.tickInState(1);
    // At least, not greater: the clock may not have moved on between the two recordings.
    EXPECT_GE(s.state().imageStartTimestamp, first) << "the next picture records its own start";

    s.state().imageStartTimestamp = 42;
    s.state().takeImageStartTimestamp(); // saved by hand: the save takes it; a picture starts unreported
    // The state was 1 before as well, with no idle or start in between. Having been taken is
    // enough to make the next line record a new start.
    s.tickInState(1);
    EXPECT_GE(s.state().imageStartTimestamp, first);
}

TEST(ReceiveStatus, ThresholdFiguresFollowTheEngineWhileItHasThem) {
    TestStation s(fiveModes);
    auto& label = *s.window().ThresholdLabel;
    label.setText(QStringLiteral("before"));
    s.engine().setStatusU32(SSTV_STATUS_REQUIRED_THRESHOLD, 1300);
    s.engine().setStatusU32(SSTV_STATUS_MIN_DETECTED_STD_DEV, 2000);
    // 9999 means there are no figures yet, and the label is left alone; 9998 is the nearest value
    // that counts as a real one.
    s.engine().setStatusU32(SSTV_STATUS_MIN_DISPLAY_STD, 9999);
    s.tickInState(0);
    EXPECT_EQ(label.text(), QStringLiteral("before"));
    s.engine().setStatusU32(SSTV_STATUS_MIN_DISPLAY_STD, 9998);
    s.tickInState(0);
    // Each figure is shown as its complement to 3000, like the slider's positions: 3000 - 1300 =
    // 1700, 3000 - 9998 = -6998 in brackets, and 3000 - 2000 = 1000.
    EXPECT_EQ(label.text(), QStringLiteral("1700 [-6998] 1000"));
}

TEST(ReceiveStatus, ANewPictureIsTakenUpOnceAndWaitsWhileTransmitting) {
    TestStation s(fiveModes, [](App& app) { app.settings().receive.prefsResetSkewNewImage = true; });
    auto& w = s.window();
    auto& n = s.neighbours();
    // All four tuning controls are moved off their neutral positions, so each reset below is a
    // visible change.
    ControlValue::setValue(w.OffsetSlider, 6200);
    ControlValue::setValue(w.OffsetMajorSlider, 3);
    ControlValue::setDown(w.x20SkewBevelButton, true);
    ControlValue::setValue(w.SkewSlider, 7000);
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, 3);
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    s.engine().setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, 21.7);

    n.transmitting = true;
    // Two ticks, to show that waiting does not use the report up. It has to be still there when
    // the transmission ends.
    s.tickInState(0);
    s.tickInState(0);
    EXPECT_TRUE(s.engine().callsTo("ResetStartNewImage").empty())
        << "left unacknowledged during a transmission";
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 0);
    EXPECT_EQ(n.udp, QStringList{});

    n.transmitting = false;
    // Drops what the setup and the waiting ticks sent, so that one acknowledgement and one mode
    // change can be counted.
    s.engine().clearCalls();
    s.tickInState(0);
    EXPECT_EQ(s.engine().callsTo("ResetStartNewImage").size(), 1u);
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 3);
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, 3);
    // Selecting the mode in the menu passes it on to the engine once, not a second time for the
    // stored setting.
    EXPECT_EQ(s.engine().callsTo("ChangeSstvMode"), std::vector<std::string>{"ChangeSstvMode(3)"});
    // 21.7 is rounded to 22, and the start is named after the newly selected mode.
    EXPECT_EQ(n.udp, (QStringList{"FREQOFFSET 22", "RXSTART Robot 36"}));
    EXPECT_EQ(w.OffsetMajorSlider->value(), 0);
    EXPECT_EQ(w.OffsetSlider->value(), 5000);
    // The last value counts here: several controls are reset in turn and each may send an offset
    // or skew on the way.
    EXPECT_EQ(s.doublesSentTo("SetSstvOffset").back(), 0.0);
    // x20 has to be released as well; otherwise the next small move of the skew slider would still
    // count twenty times.
    EXPECT_FALSE(w.x20SkewBevelButton->isChecked());
    EXPECT_EQ(w.SkewSlider->value(), 5000);
    EXPECT_EQ(s.doublesSentTo("SetSstvSkew").back(), 1.0);
    EXPECT_EQ(w.SkewLabel->text(), QStringLiteral("1.00000000"));

    n.clear();
    s.tickInState(1); // the engine cleared its report
    EXPECT_EQ(n.udp, QStringList{}) << "taken up once";
}

TEST(ReceiveStatus, AnEngineModeOutsideTheMenuIsIgnored) {
    TestStation s(fiveModes, [](App& app) { app.settings().receive.prefsLastSstvMode = 2; });
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, 5); // one past the last mode
    s.engine().setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    s.tickInState(4);
    EXPECT_EQ(s.window().SstvModePopupMenu->currentIndex(), 2);
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, 2);
    // The start is still announced, under the mode the menu shows. No offset was set in this test,
    // and the message then ends after its space.
    EXPECT_EQ(s.neighbours().udp, (QStringList{"FREQOFFSET ", "RXSTART Scottie S1"}));
}

// Each value is checked against its own pair of limits and against what its slider can reach. One
// that fails is replaced by the neutral 1.0 or 0.0, which is sent and stored like any other, so
// the previous picture's correction does not linger.
TEST(ReceiveStatus, AutomaticSkewAndOffsetAreTakenOnlyWhenSound) {
    struct Case {
        double skew, offset;
        double minSkew, maxSkew, minOffset, maxOffset;
        bool x20;
        double skewSent, offsetSent;
        const char* why;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits themselves are excluded, so 1.0003 fails against a maximum of 1.0003. A zero on
    // either side switches that range off, which lets 1.0005 and -400 through. Without x20 the
    // sliders reach 1.000625 and 500 ms, too little for 1.002 and 900; with x20 the skew reaches
    // 1.0125.
    for (const Case& c : {
             Case{1.0002, 12.5, 0.9999, 1.0003, -50, 50, false, 1.0002, 12.5, "within both ranges"},
             Case{1.0003, 50, 0.9999, 1.0003, -50, 50, false, 1.0, 0.0, "equal to a limit"},
             Case{1.0005, -400, 0, 1.0003, -50, 0, false, 1.0005, -400, "a zero limit in each pair"},
             Case{nan, nan, 0, 0, 0, 0, false, 1.0, 0.0, "not a number"},
             Case{1.002, 900, 0, 0, 0, 0, false, 1.0, 0.0, "beyond the sliders' reach"},
             Case{1.002, 0.3, 0, 0, 0, 0, true, 1.002, 0.3, "x20 down: the true skew, not twenty times it"},
         }) {
        TestStation s(fiveModes, [&](App& app) {
            app.settings().receive.prefsAutoSkew = true;
            app.settings().receive.prefsMinimumAutoSkew = c.minSkew;
            app.settings().receive.prefsMaximumAutoSkew = c.maxSkew;
            app.settings().receive.prefsMinimumAutoOffset = c.minOffset;
            app.settings().receive.prefsMaximumAutoOffset = c.maxOffset;
        });
        // Under x20 the slider must move by a twentieth of the deviation: 0.002 / 20 is 800
        // positions, which multiplied again gives 1.002. Leaving out the division would send 1.04.
        if (c.x20) {
            ControlValue::setDown(s.window().x20SkewBevelButton, true);
        }
        s.engine().setStatusDouble(SSTV_STATUS_AUTO_SKEW_VALUE, c.skew);
        s.engine().setStatusDouble(SSTV_STATUS_AUTO_OFFSET_VALUE, c.offset);
        // The opening and the x20 button may send values of their own, so these are dropped before
        // the tick under test.
        s.engine().clearCalls();
        s.tickInState(5);
        // back() on an empty vector is undefined, so the case stops here if nothing was sent.
        ASSERT_FALSE(s.doublesSentTo("SetSstvSkew").empty()) << c.why;
        EXPECT_NEAR(s.doublesSentTo("SetSstvSkew").back(), c.skewSent, 1e-12) << c.why;
        EXPECT_NEAR(s.doublesSentTo("SetSstvOffset").back(), c.offsetSent, 1e-12) << c.why;
        EXPECT_NEAR(s.app().settings().receive.prefsDefaultSkew, c.skewSent, 1e-12) << c.why;
    }
}

TEST(ReceiveStatus, AutomaticValuesWaitForTheAutoSkewSettingAlone) {
    TestStation s(fiveModes, [](App& app) {
        app.settings().receive.prefsAutoSkew = false;
        // Both values would be acceptable and the offset's own setting is on, yet neither is used:
        // the skew setting governs the pair.
        app.settings().receive.prefsAutoOffset = true;
    });
    s.engine().setStatusDouble(SSTV_STATUS_AUTO_SKEW_VALUE, 1.0002);
    s.engine().setStatusDouble(SSTV_STATUS_AUTO_OFFSET_VALUE, 10.0);
    s.engine().clearCalls();
    s.tickInState(5);
    EXPECT_TRUE(s.engine().callsTo("SetSstvSkew").empty());
    EXPECT_TRUE(s.engine().callsTo("SetSstvOffset").empty());
}

TEST(ReceiveStatus, AnIgnoredVisCodeIsNamedAndWithAutoModeSelected) {
    TestStation s([](testengine::TestEngineControl& e) {
        addStandardModes(e);
        e.addMode(60, 256, 428.22, 320, "Scottie S1 (again)"); // 5: shares code 60 with row 2
    });
    auto& w = s.window();
    // The engine reports the code plus one, so that 0 can mean none was ignored: 100 stands for 99
    // and 61 for 60.
    s.engine().setStatusU32(SSTV_STATUS_DID_IGNORE_VIS_MODE, 100);
    s.tickInState(0);
    // No mode carries 99, so the text ends after the number and its space.
    EXPECT_EQ(w.IgnoredVisLabel->text(), QStringLiteral("Ignored VIS code 99 "));
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 0);

    ControlValue::setChecked(w.AutoModeCheckBox, true);
    s.engine().setStatusU32(SSTV_STATUS_DID_IGNORE_VIS_MODE, 61);
    s.tickInState(0);
    EXPECT_EQ(w.IgnoredVisLabel->text(), QStringLiteral("Ignored VIS code 60 Scottie S1 (again)"));
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 5) << "the last mode of that code";

    ControlValue::setRow(w.SstvModePopupMenu, 0);
    // The report of code 60 is still standing and the box is still ticked, so the transmission is
    // what holds the selection back.
    s.neighbours().transmitting = true;
    s.tickInState(0);
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 0) << "no selection while transmitting";

    // Withdrawn before the start, so that the tick which clears the label has no code to show
    // again.
    s.engine().setStatusU32(SSTV_STATUS_DID_IGNORE_VIS_MODE, 0);
    s.tickInState(4);
    EXPECT_EQ(w.IgnoredVisLabel->text(), QString()) << "a starting picture clears it";
}

TEST(ReceiveStatus, TheTitleShowsAnAudioFileBeingDecoded) {
    TestStation s(fiveModes);
    auto& w = s.window();
    // Describes the file as if one had been opened; the length and position come from the engine's
    // status instead.
    s.state().audioSampleRate = 11025;
    s.state().audioBitSize = 16;
    s.state().audioNumChannels = 2;
    s.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH, 441000);
    s.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_IN_PTR, 1024);
    s.tickInState(1);
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("SSTV decoding audio file sample 1024 of 441000  11025 Hz 16 bits 2 channels"));
    // A length of zero means no file is being decoded, and the plain title returns although the
    // rate, size and channels are still set.
    s.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH, 0);
    s.tickInState(1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora SSTV"));
}

TEST(ReceiveStatus, TransmitProgressMovesTheMarkerAndTheEndOfOutputReleasesPttOnce) {
    TestStation s(fiveModes);
    auto& w = s.window();
    auto& n = s.neighbours();
    auto& canvas = *w.transmitStatusCanvas;
    // The line time in milliseconds times 44.1 samples per millisecond, about 19688.3 samples a
    // line.
    const double samplesPerLine = 446.446 * 44.1;
    const auto samplesFor = [&](double lines) { return std::uint32_t(62181 + lines * samplesPerLine); };

    struct Case {
        std::uint32_t modeIndex;
        std::uint32_t visCode;
        std::uint32_t samples;
        const char* text;
        int line;
    };
    n.transmitting = true;
    for (const Case& c :
         {Case{0, 44, 0, "Transmitting line 0", 0}, Case{0, 44, 62181, "Transmitting line 0", 0},
          Case{0, 44, samplesFor(1.01), "Transmitting line 1", 1},
          Case{1, 36, samplesFor(1.01), "Transmitting line 2", 2},
          Case{1, 36, samplesFor(3.01), "Transmitting line 6", 6},
          Case{0, 44, samplesFor(400), "Transmitting line 256", 256}, Case{9, 44, samplesFor(10), "", 0}}) {
        s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, c.modeIndex);
        s.engine().setStatusU32(SSTV_STATUS_VIS_CODE, c.visCode);
        s.engine().setStatusU32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START, c.samples);
        s.tickInState(0);
        EXPECT_EQ(w.TxStatusLabel->text(), QStringLiteral("Transmit"));
        EXPECT_EQ(w.TransmitStatusLabel->text(), QString::fromLatin1(c.text)) << c.samples;
        EXPECT_EQ(canvas.line, c.line);
        EXPECT_EQ(canvas.isTransmitting, c.modeIndex < 5);
    }
    EXPECT_EQ(canvas.numLines, 256) << "a mode index outside the list leaves the line count";
    EXPECT_EQ(n.udp, QStringList{});

    // Back to a listed mode, since the last case left index 9, which shows no line at all.
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, 0);
    s.engine().setStatusU32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START, samplesFor(400));
    s.engine().setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    // The tick that sees the end of the output still draws the final line; the labels return to
    // idle on the one after it.
    s.tickInState(0);
    EXPECT_EQ(w.TransmitStatusLabel->text(), QStringLiteral("Transmitting line 256"))
        << "the last line stays shown";
    s.tickInState(0);
    EXPECT_EQ(n.udp, QStringList{"TXSTOP"});
    // Two ticks followed the end of the output, but the transmission was already over at the
    // second, so the key is released a single time.
    EXPECT_EQ(n.ptt, QList<bool>{false});
    EXPECT_FALSE(n.transmitting);
    EXPECT_EQ(w.TxStatusLabel->text(), QStringLiteral("Idle"));
    EXPECT_EQ(w.TransmitStatusLabel->text(), QString());
    EXPECT_FALSE(canvas.isTransmitting);
    EXPECT_EQ(canvas.line, 0);
}

TEST(ReceiveStatus, CwShowsOnBothLabelsAndItsEndReleasesPtt) {
    TestStation s(fiveModes);
    auto& w = s.window();
    auto& n = s.neighbours();
    // CW following a picture: both conditions hold, and the CW text takes the place of the line
    // number.
    n.sendingCw = true;
    n.transmitting = true;
    s.tickInState(0);
    EXPECT_EQ(w.TxStatusLabel->text(), QStringLiteral("Sending CW"));
    EXPECT_EQ(w.TransmitStatusLabel->text(), QStringLiteral("Sending CW"));
    s.engine().setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    s.tickInState(0);
    // One tick handles both ends. Releasing the key twice does no harm, while the stop message is
    // sent once, for the picture.
    EXPECT_EQ(n.ptt, (QList<bool>{false, false})) << "the picture's end and the CW's end";
    EXPECT_EQ(n.udp, QStringList{"TXSTOP"});
    EXPECT_FALSE(n.sendingCw);
    EXPECT_FALSE(n.transmitting);
}
