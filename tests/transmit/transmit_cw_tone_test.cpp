// CW, the tone button, the transmit correction and the CW settings, driven through the window's own
// controls on the test engine: what reaches the engine and what the settings hold.
#include "TransmitTestSupport.h"
#include "transmit/CwTone.h"
#include "widgets/ControlValue.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace transmit_test;

namespace {

class CwToneTest : public ::testing::Test {
protected:
    CwToneTest() : engine_(station_.engine()) { station_.openWindow(); }

    Window1& w() { return station_.window(); }
    App& app() { return station_.app(); }
    // What the next opening of the window does with the stored transmit settings.
    void reopenSettings() {
        station_.transmit().openStoredSettings(app().settings().transmit, app().test_pattern_bars());
    }

    TransmitStation station_;
    testengine::TestEngineControl& engine_;
};

// The text as the test engine's call log quotes it: its bytes between quotes (the texts here need
// no escapes).
std::string quoted(const QByteArray& utf8) {
    return "\"" + utf8.toStdString() + "\"";
}

TEST_F(CwToneTest, SendCwHandsTheWholeTextToTheEngineAndKeysTheStation) {
    struct Case {
        QString text;
        std::int64_t characters;
    };
    const Case cases[] = {
        {QStringLiteral("CQ"), 2},
        {QString(), 0},
        {QString(3000, QLatin1Char('E')), 3000}, // far beyond any fixed block
        {QStringLiteral("DL1\u00C4B"), 5},       // five characters in six bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString());
        station_.station().transmitLink().setDidSendCw(false);
        ControlValue::setText(w().cwSendTextField, c.text);
        engine_.clearCalls();
        w().SendCwPushButton->click();
        EXPECT_EQ(engine_.calls(),
                  (std::vector<std::string>{"GetSstvSoundReport(block)",
                                            "FillSoundOutputFromCW(800, 20, " + std::to_string(c.characters) +
                                                ", " + quoted(c.text.toUtf8()) + ")"}));
        EXPECT_TRUE(station_.station().transmitLink().didSendCw());
    }
}

TEST_F(CwToneTest, CwIdSendsTheStoredCallSignAloneAtTheSpeedSetting) {
    ControlValue::setText(w().CallsignTextField, QStringLiteral(" dl1abc"));
    EXPECT_EQ(app().settings().transmit.prefsCallSign, QStringLiteral(" dl1abc")); // as typed
    struct Case {
        QString field;
        std::int64_t stored;
        std::int64_t sent;
    };
    const Case cases[] = {{QString(), 0, 20},
                          {QStringLiteral("3"), 3, 20},
                          {QStringLiteral("5"), 5, 5},
                          {QStringLiteral("12.9"), 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        ControlValue::setText(w().TextFieldWPM, c.field);
        EXPECT_EQ(app().settings().transmit.prefsCwWPM, c.stored);
        engine_.clearCalls();
        w().CwIdPushButton->click();
        EXPECT_EQ(engine_.calls(),
                  (std::vector<std::string>{"GetSstvSoundReport(block)", "FillSoundOutputFromCW(800, " +
                                                                             std::to_string(c.sent) +
                                                                             ", 7, \" dl1abc\")"}));
    }
    ControlValue::setChecked(w().CheckBoxSendCallAfterImage, true);
    EXPECT_TRUE(app().settings().transmit.prefsSendCallAfterImage);
    ControlValue::setChecked(w().CheckBoxSendCallAfterImage, false);
    EXPECT_FALSE(app().settings().transmit.prefsSendCallAfterImage);
}

TEST_F(CwToneTest, TheToneButtonKeysTheStoredFrequencyBroughtIntoItsRange) {
    // The opening put the stored frequency into the field and the caption.
    EXPECT_EQ(w().TextFieldToneFreq->text(), QStringLiteral("1750"));
    EXPECT_EQ(w().BevelButton1750->text(), QStringLiteral("1750"));
    struct Case {
        QString field;
        double sent;
        std::int64_t stored;
    };
    const Case cases[] = {{QStringLiteral("5"), 1750, 1750},
                          {QStringLiteral("12000"), 9999, 9999},
                          {QStringLiteral("10"), 10, 10},
                          {QStringLiteral("2300.7 Hz"), 2300, 2300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        ControlValue::setText(w().TextFieldToneFreq, c.field);
        const QString caption = w().BevelButton1750->text();
        engine_.clearCalls();
        w().BevelButton1750->click(); // down
        w().BevelButton1750->click(); // up
        // Only keying asks whether a device plays; releasing always works.
        EXPECT_EQ(engine_.calls(), (std::vector<std::string>{"GetSstvSoundReport(block)",
                                                             "SstvOutputToneFrequency(" +
                                                                 QString::number(c.sent).toStdString() + ")",
                                                             "SstvOutputToneFrequency(0)"}));
        EXPECT_EQ(app().settings().transmit.prefsToneFreq, c.stored);
        // The caption and the field keep what was typed until the field changes.
        EXPECT_EQ(w().BevelButton1750->text(), caption);
        EXPECT_EQ(w().TextFieldToneFreq->text(), c.field);
    }
    EXPECT_EQ(w().BevelButton1750->text(), QStringLiteral("2300"));
}

TEST_F(CwToneTest, ThePpmFieldSendsEachKeystrokesValueToTheEngineBeforeStoringIt) {
    ControlValue::setText(w().TextFieldTxPPM, QString());
    engine_.clearCalls();
    QTest::keyClicks(w().TextFieldTxPPM, QStringLiteral("-2.5"));
    EXPECT_EQ(engine_.calls(), (std::vector<std::string>{"SetTransmitPPM(0)", "SetTransmitPPM(-2)",
                                                         "SetTransmitPPM(-2)", "SetTransmitPPM(-2.5)"}));
    EXPECT_EQ(app().settings().transmit.prefsTxPPM, -2.5);
}

TEST_F(CwToneTest, EverySliderPositionKeepsItsDelayAcrossRestarts) {
    for (int position = 0; position <= 19; ++position) {
        SCOPED_TRACE(position);
        ControlValue::setValue(w().SliderCallDelay, position);
        const double delay = (position + 1) / 10.0;
        EXPECT_EQ(app().settings().transmit.callsignDelay, delay);
        EXPECT_EQ(w().LabelDelayBeforeCall->text(), QString::number(delay));
        for (int restart = 0; restart < 10; ++restart) {
            reopenSettings(); // the opening's step of the transmit settings
        }
        EXPECT_EQ(w().SliderCallDelay->value(), position);
        EXPECT_EQ(app().settings().transmit.callsignDelay, delay);
    }
    EXPECT_EQ(w().LabelDelayBeforeCall->text(), QStringLiteral("2"));
    ControlValue::setValue(w().SliderCallDelay, 7);
    EXPECT_EQ(w().LabelDelayBeforeCall->text(), QStringLiteral("0.8"));
    // A stored pause between two steps comes back on the step below it.
    app().settings().transmit.callsignDelay = 0.55;
    reopenSettings();
    EXPECT_EQ(app().settings().transmit.callsignDelay, 0.5);
    // What arithmetic leaves a hair below a tenth is that tenth.
    EXPECT_EQ(transmit::callDelaySliderValue(7 / 10.0 + 0.1), 7);
}

} // namespace
