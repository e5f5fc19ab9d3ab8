// The tuning rows against the scriptable test engine: what each slider position sends and shows,
// "x20", the major offset and "±Line", the Reset buttons and "Set as default", the row-label clicks
// with their modifiers, the wheel, the "Auto Adjust" boxes, and a stored skew across restarts.
#include "ReceiveTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace receive_test;

namespace {

// Makes the snapshot's current mode the given row (its line time is what the offset rows use).
void engineMode(TestStation& s, std::uint32_t index) {
    // The window learns of the new index through a poll, so a tick must follow. Idle is used
    // because it neither starts nor ends a picture.
    s.engine().setStatusU32(SSTV_STATUS_MODE_INDEX, index);
    s.tickInState(2);
}

} // namespace

// The engine's threshold runs against the slider: it gets 3000 minus the position, so 1700 sends
// 1300. The setting stores the position itself, not the complement.
TEST(ReceiveTuning, ThresholdPositionsSendTheirComplementAndAreStored) {
    TestStation s(addStandardModes);
    for (const auto& [position, sent] :
         {std::pair{0, "SetSstvThreshold(3000)"}, std::pair{3000, "SetSstvThreshold(0)"},
          std::pair{1700, "SetSstvThreshold(1300)"}}) {
        s.engine().clearCalls();
        ControlValue::setValue(s.window().ThresholdSlider, position);
        EXPECT_EQ(s.engine().callsTo("SetSstvThreshold"), std::vector<std::string>{sent});
        EXPECT_EQ(s.app().settings().receive.prefsDefaultThreshold, position);
    }
}

// The skew is 1 + (position - 5000) / 8,000,000, with the deviation times 20 under x20. Position
// 6000 gives 1.000125; position 0 gives 0.999375, or 0.9875 under x20. The label leaves out a
// leading zero.
TEST(ReceiveTuning, SkewPositionsSendTheirSkewUnderEitherFactor) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    struct Case {
        int position;
        bool x20;
        double skew;
        const char* label;
    };
    for (const Case& c : {Case{0, false, 0.999375, ".99937500"}, Case{10000, false, 1.000625, "1.00062500"},
                          Case{0, true, 0.9875, ".98750000"}, Case{10000, true, 1.0125, "1.01250000"},
                          Case{5000, true, 1.0, "1.00000000"}, Case{6000, false, 1.000125, "1.00012500"}}) {
        // The factor is set before the log is cleared, because pressing x20 sends a skew too and
        // exactly one call is expected from the slider.
        ControlValue::setDown(w.x20SkewBevelButton, c.x20);
        s.engine().clearCalls();
        // QSlider signals a changed value only, so each case uses another position than the one
        // before it.
        ControlValue::setValue(w.SkewSlider, c.position);
        ASSERT_EQ(s.doublesSentTo("SetSstvSkew").size(), 1u);
        EXPECT_NEAR(s.doublesSentTo("SetSstvSkew").front(), c.skew, 1e-15) << c.position;
        // The stored skew is the very number that was sent, not one worked out again from the
        // label.
        EXPECT_EQ(s.app().settings().receive.prefsDefaultSkew, s.doublesSentTo("SetSstvSkew").front());
        EXPECT_EQ(w.SkewLabel->text(), QString::fromLatin1(c.label));
    }
}

TEST(ReceiveTuning, X20MultipliesTheDeviationWithoutMovingTheSlider) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    ControlValue::setValue(w.SkewSlider, 6000);
    // The deviation of 0.000125 becomes 0.0025. The click has to send and store the new skew
    // itself, since the slider does not move and so gives no signal.
    w.x20SkewBevelButton->click();
    EXPECT_EQ(w.SkewSlider->value(), 6000);
    EXPECT_NEAR(s.app().settings().receive.prefsDefaultSkew, 1.0025, 1e-15);
    EXPECT_EQ(w.SkewLabel->text(), QStringLiteral("1.00250000"));
    w.x20SkewBevelButton->click();
    EXPECT_NEAR(s.doublesSentTo("SetSstvSkew").back(), 1.000125, 1e-15);

    w.x20SkewBevelButton->click();
    w.ResetSkewPushButton->click();
    EXPECT_EQ(s.doublesSentTo("SetSstvSkew").back(), 1.0);
    EXPECT_EQ(w.SkewLabel->text(), QStringLiteral("1.00000000"));
    EXPECT_TRUE(w.x20SkewBevelButton->isChecked()) << "Reset leaves x20 down";
}

// The offset in ms is fine / 10 - 500 plus major times the line time. Fine 5125 is 12.5 and major
// 2 is 600, together 612.5. The major label gives its part in seconds, hence .60.
TEST(ReceiveTuning, OffsetIsTheFinePartPlusWholeLinesOfTheMajorSlider) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    engineMode(s, 4); // 300 ms lines
    struct Case {
        int fine, major;
        double sent;
        const char* label;
        const char* majorLabel;
    };
    for (const Case& c :
         {Case{0, 0, -500.0, "-500.0000 msec", ".00"}, Case{10000, 0, 500.0, "500.0000 msec", ".00"},
          Case{5000, 0, 0.0, ".0000 msec", ".00"}, Case{5125, 2, 612.5, "12.5000 msec", ".60"}}) {
        // The major part goes first, before the log is cleared, so the fine slider's single call
        // already contains it.
        ControlValue::setValue(w.OffsetMajorSlider, c.major);
        s.engine().clearCalls();
        ControlValue::setValue(w.OffsetSlider, c.fine);
        EXPECT_EQ(s.doublesSentTo("SetSstvOffset"), std::vector<double>{c.sent});
        EXPECT_EQ(s.app().settings().receive.prefsDefaultOffset, c.sent);
        EXPECT_EQ(w.OffsetLabel->text(), QString::fromLatin1(c.label)) << "the fine part only";
        EXPECT_EQ(w.OffsetMajorLabel->text(), QString::fromLatin1(c.majorLabel));
    }
    // Centres the fine slider alone, leaving the 2 x 300 ms of the last case.
    w.ResetOffsetPushButton->click();
    EXPECT_EQ(s.doublesSentTo("SetSstvOffset").back(), 600.0) << "Reset leaves the major part";
}

// Ten slider positions are 1 ms, so a 300 ms line is 3000. The first press adds a line, 5000 to
// 8000, and the second takes two, down to 2000. The third adds one again, from the 5000 that Reset
// restored.
TEST(ReceiveTuning, LineShiftCyclesAndNeverRestarts) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    engineMode(s, 4);
    QList<int> positions;
    for (int press = 0; press < 2; ++press) {
        w.HalfOffsetBevelButton->click();
        positions << w.OffsetSlider->value();
    }
    w.ResetOffsetPushButton->click(); // does not restart the cycle
    w.HalfOffsetBevelButton->click();
    positions << w.OffsetSlider->value();
    EXPECT_EQ(positions, (QList<int>{8000, 2000, 8000}));

    // An index outside the list leaves the line time at nothing, so a press must not move the
    // slider, whatever step is due.
    engineMode(s, 77); // no such mode: no line time
    ControlValue::setValue(w.OffsetSlider, 9000);
    w.HalfOffsetBevelButton->click();
    EXPECT_EQ(w.OffsetSlider->value(), 9000) << "nothing to shift by";
    engineMode(s, 4);
    w.HalfOffsetBevelButton->click();
    EXPECT_EQ(w.OffsetSlider->value(), 3000) << "the cycle went on: 400 ms - 2 x 300 ms";
}

TEST(ReceiveTuning, ResetAndSetAsDefaultOfTheThreshold) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    auto& r = s.receive();
    QMenu menu;
    // The 3 passed here returns as the new item's data, and the action handler recognises the item
    // by it.
    EXPECT_TRUE(r.tuning().ResetThresholdPushButton_ConstructContextualMenu(menu, 3, 4));
    ASSERT_EQ(menu.actions().size(), 1);
    QAction& item = *menu.actions().front();
    EXPECT_EQ(item.text(), QStringLiteral("Set as default"));
    EXPECT_EQ(item.data().toInt(), 3);

    w.ResetThresholdPushButton->click();
    EXPECT_EQ(w.ThresholdSlider->value(), 1500) << "the default until one is set";
    ControlValue::setValue(w.ThresholdSlider, 2100);
    EXPECT_FALSE(r.tuning().ResetThresholdPushButton_ContextualMenuAction(item));
    EXPECT_EQ(s.app().settings().receive.prefsDefaultUserThreshold, 2100);
    QAction other(QStringLiteral("other"));
    other.setData(4);
    // A different position before the foreign item is used: if it were accepted, 100 would replace
    // the stored 2100.
    ControlValue::setValue(w.ThresholdSlider, 100);
    r.tuning().ResetThresholdPushButton_ContextualMenuAction(other);
    EXPECT_EQ(s.app().settings().receive.prefsDefaultUserThreshold, 2100);
    w.ResetThresholdPushButton->click();
    EXPECT_EQ(w.ThresholdSlider->value(), 2100);
    // The reset goes through the slider, so the engine gets the complement as usual: 3000 - 2100 =
    // 900.
    EXPECT_EQ(s.engine().callsTo("SetSstvThreshold").back(), "SetSstvThreshold(900)");
}

// A plain click moves the slider by 1, Shift by 10, Option by 100 and Command by 1000; the right
// button turns the step round. What would pass an end stops there: 9500 + 1000 is held at 10000.
TEST(ReceiveTuning, RowLabelClicksStepBy1To1000AndAContextualClickStepsDown) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    struct Case {
        QLabel* label;
        QSlider* slider;
        int start;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int expected;
        const char* why;
    };
    for (const Case& c : {
             Case{w.Label4, w.OffsetSlider, 5000, Qt::LeftButton, Qt::ShiftModifier, 5010, "Shift: 1.0 ms"},
             Case{w.Label2, w.ThresholdSlider, 1700, Qt::LeftButton, Qt::ControlModifier, 2700,
                  "Command: 1000"},
             Case{w.Label3, w.SkewSlider, 5000, Qt::RightButton, Qt::AltModifier, 4900,
                  "contextual Option: -100"},
             Case{w.Label3, w.SkewSlider, 9500, Qt::LeftButton, Qt::ControlModifier, 10000,
                  "held at the top"},
             Case{w.Label3, w.SkewSlider, 5000, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, 4900,
                  "Option beats Shift"},
             Case{w.Label2, w.ThresholdSlider, 10, Qt::RightButton, Qt::ShiftModifier, 0,
                  "held at the bottom"},
             Case{w.Label19, w.OffsetMajorSlider, 0, Qt::LeftButton, Qt::NoModifier, 1, "the hidden row too"},
         }) {
        ControlValue::setValue(c.slider, c.start);
        QTest::mouseClick(c.label, c.button, c.modifiers, QPoint(3, 3));
        EXPECT_EQ(c.slider->value(), c.expected) << c.why;
    }
    ControlValue::setValue(w.SkewSlider, 5000);
    s.engine().clearCalls();
    QTest::mouseClick(w.Label3, Qt::RightButton, Qt::AltModifier, QPoint(3, 3));
    // 100 positions down is 100 / 8,000,000, so the click goes out to the engine like a drag of
    // the slider.
    EXPECT_NEAR(s.doublesSentTo("SetSstvSkew").back(), 1 - 0.0000125, 1e-15);
}

TEST(ReceiveTuning, TheWheelMovesEverySliderByItsDeltaAndIsNotHandled) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    auto& r = s.receive();
    ControlValue::setValue(w.InputGainSlider, 98);
    // 98 + 5 is held at 100, which is a gain of 1. The false result tells the caller that the
    // event was not used up.
    EXPECT_FALSE(r.sound().InputGainSlider_MouseWheel(0, 0, 0, 5));
    EXPECT_EQ(w.InputGainSlider->value(), 100);
    EXPECT_EQ(s.engine().callsTo("SetInputGain").back(), "SetInputGain(0, 1)");

    s.app().settings().station.prefsInvertScrollWheelPolarity = true;
    ControlValue::setValue(w.InputGainSlider, 98);
    // The same turn with the polarity inverted: 98 - 5 = 93.
    r.sound().InputGainSlider_MouseWheel(0, 0, 0, 5);
    EXPECT_EQ(w.InputGainSlider->value(), 93);
    r.sound().InputGainSlider_MouseWheel(0, 0, 7, 0);
    EXPECT_EQ(w.InputGainSlider->value(), 93) << "a horizontal turn moves nothing";

    s.app().settings().station.prefsInvertScrollWheelPolarity = false;
    for (QSlider* slider :
         {w.ThresholdSlider, w.SkewSlider, w.OffsetSlider, w.OffsetMajorSlider, w.OutputVolumeSlider}) {
        ControlValue::setValue(slider, 10);
        // One notch towards the user, as the window's controls receive it.
        QWheelEvent notch(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &notch);
        EXPECT_EQ(slider->value(), 11) << slider->objectName().toStdString();
    }
    // The volume slider is the last in the loop and its positions are thousandths, so 11 sends
    // 0.011.
    EXPECT_EQ(s.engine().callsTo("setSoundOutputVolume").back(), "setSoundOutputVolume(0.011)");
}

TEST(ReceiveTuning, AutoAdjustBoxesSwitchTheEngineAndTheOffsetBoxFollowsTheSkewBox) {
    TestStation s(addStandardModes, [](App& app) { app.settings().receive.prefsAutoOffset = true; });
    auto& w = s.window();
    // The offset box cannot be used while automatic skew is off, but it still shows its stored
    // setting.
    EXPECT_FALSE(w.AutoOffsetCheckBox->isEnabled()) << "automatic skew is off at the opening";
    EXPECT_TRUE(w.AutoOffsetCheckBox->isChecked());

    w.AutoSkewCheckBox->click();
    EXPECT_TRUE(w.AutoOffsetCheckBox->isEnabled());
    EXPECT_TRUE(s.app().settings().receive.prefsAutoSkew);
    s.engine().clearCalls();
    w.AutoSkewCheckBox->click();
    // The whole log is compared: greying out the offset box must not send the engine a change of
    // its own.
    EXPECT_EQ(s.engine().calls(), std::vector<std::string>{"SetSstvAutoSkew(0)"});
    EXPECT_FALSE(s.app().settings().receive.prefsAutoSkew);
    EXPECT_FALSE(w.AutoOffsetCheckBox->isEnabled());
    EXPECT_TRUE(w.AutoOffsetCheckBox->isChecked()) << "disabled with its mark";
    EXPECT_TRUE(s.app().settings().receive.prefsAutoOffset);

    // Being disabled stops clicks, not a change made from code, which still reaches the engine and
    // the setting.
    ControlValue::setChecked(w.AutoOffsetCheckBox, false);
    EXPECT_EQ(s.engine().calls().back(), "SetSstvAutoOffset(0)");
    EXPECT_FALSE(s.app().settings().receive.prefsAutoOffset);
}

TEST(ReceiveTuning, AStoredSkewSurvivesTenRestarts) {
    // A mix of values on a slider position and between two. 1.0003 is position 7400, but 1.0003 -
    // 1 may come out just under 0.0003, and cutting instead of rounding would lose one position at
    // each restart.
    for (double stored : {1.0003, 1.000299875, 0.99987, 1.000125, 1.0, 1.000624, 0.9993751}) {
        TestStation s(addStandardModes, [&](App& app) { app.settings().receive.prefsDefaultSkew = stored; });
        const double afterFirstOpening = s.app().settings().receive.prefsDefaultSkew;
        const int position = s.window().SkewSlider->value();
        // The first opening may move a value by up to half a position, 0.5 / 8,000,000. 0.9993751
        // lies at position 0.8 and becomes position 1.
        EXPECT_NEAR(afterFirstOpening, stored, 0.5 / 8'000'000 + 1e-15) << "the nearest position's skew";
        for (int restart = 0; restart < 10; ++restart) {
            s.reopenWindow();
            ASSERT_EQ(s.window().SkewSlider->value(), position) << stored << " restart " << restart;
            // Compared exactly: once on a position, the skew must come back as the same double, or
            // small errors would add up over restarts.
            ASSERT_EQ(s.app().settings().receive.prefsDefaultSkew, afterFirstOpening)
                << stored << " restart " << restart;
        }
        EXPECT_EQ(s.doublesSentTo("SetSstvSkew").back(), afterFirstOpening);
    }
}

TEST(ReceiveTuning, AStoredOffsetOrThresholdReachesTheEngineAndTheSlider) {
    TestStation s(addStandardModes, [](App& app) {
        app.settings().receive.prefsDefaultOffset = 712.0; // beyond the fine slider
        app.settings().receive.prefsDefaultThreshold = 2222;
    });
    // The fine slider ends at 500 ms, so it is held at 10000 and its own signal then sends 500.0
    // after the stored 712.0.
    EXPECT_EQ(s.doublesSentTo("SetSstvOffset"), (std::vector<double>{712.0, 500.0}))
        << "as stored, then as the slider's end gives it back";
    EXPECT_EQ(s.window().OffsetSlider->value(), 10000);
    EXPECT_EQ(s.window().ThresholdSlider->value(), 2222);
    // The stored value is a slider position, so the engine gets 3000 - 2222 = 778.
    EXPECT_EQ(s.engine().callsTo("SetSstvThreshold").back(), "SetSstvThreshold(778)");
}
