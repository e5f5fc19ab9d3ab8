// The tooltip routine and its switch, the wheel-polarity box, and how the dark appearance is read.
#include "frame_support.h"
#include "ui/DarkAppearance.h"
#include "ui/FramePanel.h"

#include <QCheckBox>
#include <QCursor>
#include <QEnterEvent>

using frame_test::app;
using frame_test::FrameTest;

TEST_F(FrameTest, TheTooltipShowsTwentyPointsBelowThePointerUnlessSwitchedOff) {
    QCursor::setPos(500, 300);
    // The place is read back, not assumed, because a platform may clamp or ignore setPos. If the
    // pointer really is at (500, 300), the tip belongs at (500, 320).
    const QPoint pointer = QCursor::pos();
    app().toolTips().hide();
    app().MyShowToolTip(QStringLiteral("Start receiving"));
    ASSERT_TRUE(app().toolTips().isVisible());
    EXPECT_EQ(app().toolTips().text(), "Start receiving");
    EXPECT_EQ(app().toolTips().position(), pointer + QPoint(0, 20));

    // The tip from the first half is hidden again before the second call, so a visible tip at the
    // end could come from nowhere but that call.
    app().settings().station.prefsHideTooltips = true;
    app().toolTips().hide();
    app().MyShowToolTip(QStringLiteral("Start receiving"));
    EXPECT_FALSE(app().toolTips().isVisible());
}

TEST_F(FrameTest, TheSetupBoxesWriteTheirSettingsAtOnce) {
    // This has to come before the window opens, because the box takes its state from the setting
    // during the opening.
    app().settings().station.prefsHideTooltips = true;
    Window1& window = openMainWindow();
    EXPECT_TRUE(window.HideTooltipsCheckBox->isChecked()) << "its own Open handler took the setting";

    window.HideTooltipsCheckBox->setChecked(false);
    EXPECT_FALSE(app().settings().station.prefsHideTooltips);
    window.InvertScrollWheelPolarityCheckBox->setChecked(true);
    EXPECT_TRUE(app().settings().station.prefsInvertScrollWheelPolarity);
    window.InvertScrollWheelPolarityCheckBox->setChecked(false);
    EXPECT_FALSE(app().settings().station.prefsInvertScrollWheelPolarity);

    // With tooltips off, leaving a control still hides a tip that was showing.
    app().MyShowToolTip(QStringLiteral("a tip"));
    // The order matters: the tip is shown while tooltips are still on, and the setting changes
    // afterwards. Set earlier, it would keep the tip from appearing and the last check would prove
    // nothing.
    app().settings().station.prefsHideTooltips = true;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.HideTooltipsCheckBox, &leave);
    EXPECT_FALSE(app().toolTips().isVisible());
}

TEST(FrameAppearance, TheDesktopsColourSchemeDecidesWhenItHasOne) {
    using appearance::darkFromColorScheme;
    // The text is passed with its quotes and line end. A light or default scheme is an answer
    // (false), while nullopt means that there was none.
    EXPECT_EQ(darkFromColorScheme("'prefer-dark'\n"), std::optional<bool>(true));
    EXPECT_EQ(darkFromColorScheme("'prefer-light'\n"), std::optional<bool>(false));
    EXPECT_EQ(darkFromColorScheme("'default'"), std::optional<bool>(false));
    EXPECT_EQ(darkFromColorScheme(""), std::nullopt) << "no such setting: the palette decides";
    EXPECT_EQ(darkFromColorScheme("No such key “color-scheme”"), std::nullopt);

    QPalette light;
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, QColor(0, 0, 0));
    EXPECT_FALSE(appearance::paletteIsDark(light));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(42, 42, 42));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    EXPECT_TRUE(appearance::paletteIsDark(dark));
}
