// The program's tooltips: entering a control shows exactly its text 20 points below the pointer,
// leaving it hides the tip where a MouseExit handler is wired, and the hide-tooltips switch
// silences them all.
#include "layout_support.h"
#include "app/App.h"

#include <QCursor>
#include <QEnterEvent>
#include <gtest/gtest.h>

using layout_test::ControlRow;

namespace {

ToolTips& tips() {
    return App::instance()->toolTips();
}

// Delivers the event straight to the control with sendEvent, so its handlers have run by the time
// this returns. The real pointer stays where it is, and the test above all relies on that when it
// compares each tip with one stored position.
void enter(QWidget* control) {
    const QPointF local(2, 2);
    QEnterEvent event(local, control->mapTo(control->window(), local), control->mapToGlobal(local));
    QCoreApplication::sendEvent(control, &event);
}

void leave(QWidget* control) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control, &event);
}

} // namespace

TEST(LayoutTooltips, EnterShowsTheControlsTextAndLeaveHidesItWhereWired) {
    const auto window = layout_test::shownWindow();
    QCursor::setPos(400, 300);
    // Read back instead of assuming 400, 300, because a platform may refuse or adjust the
    // requested position.
    const QPoint pointer = QCursor::pos();
    int withTips = 0;
    for (const ControlRow& row : layout_test::controlTable()) {
        if (!row.events.contains("MouseEnter")) {
            EXPECT_TRUE(row.tooltip.isEmpty()) << row.name.toStdString() << " has a text but shows none";
            continue;
        }
        SCOPED_TRACE(row.name.toStdString());
        auto* control = window->findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        // A control without a MouseExit handler keeps its tip, so the previous row's tip is
        // cleared here; otherwise a row without a text would fail on that leftover.
        tips().hide();

        enter(control);
        if (row.tooltip.isEmpty()) {
            EXPECT_FALSE(tips().isVisible()) << "a control without a text shows no tip";
        } else {
            ++withTips;
            ASSERT_TRUE(tips().isVisible());
            EXPECT_EQ(tips().text(), row.tooltip);
            EXPECT_EQ(tips().position(), pointer + QPoint(0, 20));
        }

        leave(control);
        const bool exitWired = row.events.contains("MouseExit");
        // A tip outlives the leave only if there was a text and no MouseExit handler to hide it.
        EXPECT_EQ(tips().isVisible(), !exitWired && !row.tooltip.isEmpty());
    }
    // Catches rows or texts lost from the table, which the loop alone would pass over; the number
    // has to follow when a tooltip is added or removed.
    EXPECT_EQ(withTips, 96);
}

TEST(LayoutTooltips, LeavingTheThresholdResetLeavesItsTipUntilAnotherReplacesIt) {
    const auto window = layout_test::shownWindow();
    enter(window->ResetThresholdPushButton);
    leave(window->ResetThresholdPushButton);
    EXPECT_TRUE(tips().isVisible());
    EXPECT_EQ(tips().text(), QStringLiteral("Reset noise threshold"));

    // Nothing hides the first tip in between, so the new text has to replace it while it is still
    // showing.
    enter(window->ResetSkewPushButton);
    EXPECT_EQ(tips().text(), QStringLiteral("Reset skew to default value"));
    leave(window->ResetSkewPushButton);
    EXPECT_FALSE(tips().isVisible());
}

TEST(LayoutTooltips, HideSwitchSilencesEveryTip) {
    const auto window = layout_test::shownWindow();
    App::instance()->settings().station.prefsHideTooltips = true;
    tips().hide(); // the pointer may have entered a control when the window appeared
    enter(window->SkewSlider);
    EXPECT_FALSE(tips().isVisible());
    // Showing the tip again proves that the silence came from the switch and not from a slider
    // without a tip. The check above is an EXPECT, so the switch is put back even when that check
    // fails.
    App::instance()->settings().station.prefsHideTooltips = false;
    enter(window->SkewSlider);
    EXPECT_EQ(tips().text(), QStringLiteral("Adjust skew/timing of received image"));
}
