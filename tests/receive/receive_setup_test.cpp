// The receive settings of the Setup page against the scriptable test engine: the limit fields, the
// noise fields reaching the engine at every keystroke, the two check boxes, and the hidden adaptive
// filter and grey buttons.
#include "ReceiveTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace receive_test;
using ::testing::ElementsAre;

namespace {

// Types the text into an emptied field, one key at a time, as the user does.
void type(QLineEdit* field, const QString& text) {
    ControlValue::setText(field, QString());
    QTest::keyClicks(field, text);
    // A field that dropped or changed a key would make later checks misleading. The assertion
    // leaves only this helper, and the calling test goes on after the failure.
    ASSERT_EQ(field->text(), text);
}

} // namespace

// The number ends where the text stops being one, so "1.001ms" gives 1.001, and an exponent is
// still part of it. Text that does not begin with a number, or no text, gives 0, the value that
// switches the limit test off.
TEST(ReceiveSetup, LimitFieldsStoreTheNumberTheirTextBeginsWith) {
    TestStation s;
    App& app = s.app();
    Window1& w = s.window();
    struct Field {
        QLineEdit* field;
        // A pointer to member lets one loop check each field against its own setting, so two
        // fields wired to each other's settings would be noticed.
        double ReceiveSettings::*setting;
    };
    const Field fields[] = {{w.TextFieldMinAutoSkew, &ReceiveSettings::prefsMinimumAutoSkew},
                            {w.TextFieldMaxAutoSkew, &ReceiveSettings::prefsMaximumAutoSkew},
                            {w.TextFieldMinAutoOffset, &ReceiveSettings::prefsMinimumAutoOffset},
                            {w.TextFieldMaxAutoOffset, &ReceiveSettings::prefsMaximumAutoOffset}};
    struct Text {
        const char* text;
        double value;
    };
    const Text texts[] = {{"0.999", 0.999}, {"1.001ms", 1.001}, {"-40", -40}, {"abc", 0},
                          {"", 0},          {"2e3", 2000}};
    for (const Field& f : fields) {
        for (const Text& t : texts) {
            app.settings().receive.*f.setting = 12345;
            // Setting a QLineEdit to the text it already holds emits no change signal. The detour
            // makes every case a real change, even the empty text on an empty field.
            ControlValue::setText(f.field, QStringLiteral("x"));
            ControlValue::setText(f.field, QString::fromUtf8(t.text));
            EXPECT_EQ(app.settings().receive.*f.setting, t.value)
                << f.field->objectName().toStdString() << " '" << t.text << "'";
        }
    }
    s.engine().clearCalls();
    type(w.TextFieldMaxAutoSkew, QStringLiteral("1.5"));
    EXPECT_TRUE(s.engine().calls().empty()) << "the limits stay in the program";
}

TEST(ReceiveSetup, TypedLimitsDecideWhetherAFinishedPicturesAutomaticSkewIsTaken) {
    TestStation s(addStandardModes, [](App& app) { app.settings().receive.prefsAutoSkew = true; });
    Window1& w = s.window();
    type(w.TextFieldMinAutoSkew, QStringLiteral("0.9995"));
    type(w.TextFieldMaxAutoSkew, QStringLiteral("1.0005"));
    s.engine().setStatusDouble(SSTV_STATUS_AUTO_SKEW_VALUE, 1.0005);
    s.engine().clearCalls();
    // State 5 is the finished picture, on which the automatic skew is considered. 1.0005 equals
    // the upper limit, so the neutral skew 1.0 goes to the engine in its place.
    s.tickInState(5);
    EXPECT_THAT(s.doublesSentTo("SetSstvSkew"), ElementsAre(1.0)) << "a value equal to a limit is refused";

    ControlValue::setText(w.TextFieldMaxAutoSkew, QString()); // one empty limit switches the test off
    // Going through state 2 makes the next 5 a new finish. The calls are cleared after it, so only
    // those of the second finish are counted.
    s.tickInState(2);
    s.engine().clearCalls();
    s.tickInState(5);
    // Reading the front of an empty list would be undefined, so the size is asserted first.
    ASSERT_EQ(s.doublesSentTo("SetSstvSkew").size(), 1u);
    // The tolerance is several times one slider position of 0.000000125, so a skew rounded to the
    // slider still passes.
    EXPECT_NEAR(s.doublesSentTo("SetSstvSkew").front(), 1.0005, 1e-6);
}

TEST(ReceiveSetup, EveryKeystrokeInANoiseFieldSendsTheThreeNoiseParameters) {
    // The four values differ from each other, so a parameter sent in the wrong place shows up in
    // the call text.
    TestStation s({}, [](App& app) {
        app.settings().receive.prefsNoiseToAbort = 0.8;
        app.settings().receive.prefsPercentToCheck = 25;
        app.settings().receive.prefsNoiseThreshold = 64;
        app.settings().receive.prefsMaxNoiseToSave = 1.0;
    });
    App& app = s.app();
    Window1& w = s.window();

    ControlValue::setText(w.TextFieldNoiseThreshold, QString());
    // Emptying the field is itself a change and sends a call. Clearing afterwards leaves just the
    // calls for "1" and "12".
    s.engine().clearCalls();
    QTest::keyClicks(w.TextFieldNoiseThreshold, QStringLiteral("12"));
    EXPECT_EQ(s.engine().calls(), (std::vector<std::string>{"SstvSetNoiseRejectionInfo(0.8, 25, 1)",
                                                            "SstvSetNoiseRejectionInfo(0.8, 25, 12)"}));
    EXPECT_EQ(app.settings().receive.prefsNoiseThreshold, 12);

    struct Case {
        QLineEdit* field;
        const char* text;
        std::string call;
    };
    // The cases build on each other, because no setting is put back in between. The threshold
    // stays 0 after its third case, and the abort level goes from 0.8 to 0.35 and then to 0. The
    // threshold is a whole number with its fraction cut off, so "64.9" sends 64, and negative
    // values go through unchanged.
    const Case cases[] = {
        {w.TextFieldNoiseThreshold, "64.9", "SstvSetNoiseRejectionInfo(0.8, 25, 64)"},
        {w.TextFieldNoiseThreshold, "-3", "SstvSetNoiseRejectionInfo(0.8, 25, -3)"},
        {w.TextFieldNoiseThreshold, "0", "SstvSetNoiseRejectionInfo(0.8, 25, 0)"},
        {w.TextFieldNoiseToAbort, "0.35", "SstvSetNoiseRejectionInfo(0.35, 25, 0)"},
        {w.TextFieldNoiseToAbort, "none", "SstvSetNoiseRejectionInfo(0, 25, 0)"},
        {w.TextFieldPercentToCheck, "50%", "SstvSetNoiseRejectionInfo(0, 50, 0)"},
        // The saving limit stays in the program; the engine gets its three parameters unchanged.
        {w.TextFieldMaxNoiseToSave, "0.2", "SstvSetNoiseRejectionInfo(0, 50, 0)"},
    };
    for (const Case& c : cases) {
        // Clearing before each change lets the comparison prove that one change sends exactly one
        // call.
        s.engine().clearCalls();
        ControlValue::setText(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(s.engine().calls(), std::vector<std::string>{c.call})
            << c.field->objectName().toStdString() << " '" << c.text << "'";
    }
    EXPECT_EQ(app.settings().receive.prefsNoiseToAbort, 0.0);
    EXPECT_EQ(app.settings().receive.prefsPercentToCheck, 50.0);
    EXPECT_EQ(app.settings().receive.prefsNoiseThreshold, 0);
    EXPECT_EQ(app.settings().receive.prefsMaxNoiseToSave, 0.2);
}

TEST(ReceiveSetup, CheckBoxesAndTheHiddenButtons) {
    TestStation s;
    App& app = s.app();
    Window1& w = s.window();

    // Both boxes go on and off again, so the test does not depend on the values they start with.
    ControlValue::setChecked(w.CheckBoxResetSkewNewImage, true);
    ControlValue::setChecked(w.CheckBoxAppendNoiseToSavedFilename, true);
    EXPECT_TRUE(app.settings().receive.prefsResetSkewNewImage);
    EXPECT_TRUE(app.settings().receive.prefsAppendNoiseToFilename);
    ControlValue::setChecked(w.CheckBoxResetSkewNewImage, false);
    ControlValue::setChecked(w.CheckBoxAppendNoiseToSavedFilename, false);
    EXPECT_FALSE(app.settings().receive.prefsResetSkewNewImage);
    EXPECT_FALSE(app.settings().receive.prefsAppendNoiseToFilename);

    // Clearing here keeps anything sent by the check boxes out of the exact list at the end.
    s.engine().clearCalls();
    // A pressed button is stored as 1 and a released one as 0, and the engine gets the same number
    // each time.
    ControlValue::setDown(w.AdaptiveFilterBevelButton, true);
    EXPECT_EQ(app.settings().receive.prefsAdaptiveFilter, 1);
    ControlValue::setDown(w.AdaptiveFilterBevelButton, false);
    EXPECT_EQ(app.settings().receive.prefsAdaptiveFilter, 0);
    ControlValue::setDown(w.BevelButtonGreyscale, true);
    ControlValue::setDown(w.BevelButtonGreyscale, false);
    // The full list in order shows that every change of a button sends one call and that the two
    // buttons do not trigger each other.
    EXPECT_EQ(s.engine().calls(),
              (std::vector<std::string>{"SstvSetAdaptiveFiltering(1)", "SstvSetAdaptiveFiltering(0)",
                                        "SetSstvGreyscale(1)", "SetSstvGreyscale(0)"}));
}
