// Captions fit their controls in the station's font: every label, check box, button and group
// title of the main window shows its whole caption within its own rectangle, with a little room
// to spare, since renderings of the same font differ by a pixel or two.
#include "common/SoundBreaks.h"
#include "layout_support.h"
#include "receive/StatusTexts.h"
#include "ui/SystemFont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Pixels a caption leaves free in its control.
constexpr int kRoomToSpare = 2;

// Restores the application's font after a test that changes it.
class FontGuard {
public:
    FontGuard() : saved_(QApplication::font()) {}
    ~FontGuard() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

// The width a caption needs inside its control, or -1 when the control shows no caption.
int neededWidth(QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->wordWrap() ? -1 : metrics.horizontalAdvance(label->text()) + 2 * label->margin();
    }
    if (qobject_cast<QCheckBox*>(control)) {
        return control->sizeHint().width(); // box, spacing and text
    }
    if (auto* bevel = qobject_cast<QToolButton*>(control)) {
        // The caption is drawn inside the button's frame; the small bevel buttons ("x20", "±Line")
        // have no room for the style's extra padding, nor need it.
        return metrics.horizontalAdvance(bevel->text()) +
               2 * bevel->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // The style's margins around the text (its sizeHint would add a minimum width of its own).
        QStyle* style = button->style();
        return metrics.horizontalAdvance(button->text()) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        return metrics.horizontalAdvance(group->title());
    }
    return -1;
}

} // namespace

TEST(LayoutFonts, StationFontKeepsTheSystemFamilyAtElevenPixels) {
    const FontGuard guard;
    const QFont system = QApplication::font();
    applyStationSystemFont();
    EXPECT_EQ(QApplication::font().family(), system.family());
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    EXPECT_FALSE(QApplication::font().bold());
}

TEST(LayoutFonts, EveryCaptionFitsItsControl) {
    const FontGuard guard;
    applyStationSystemFont();
    const auto window = layout_test::shownWindow();
    int checked = 0;
    for (const layout_test::ControlRow& row : layout_test::controlTable()) {
        auto* control = window->findChild<QWidget*>(row.name);
        if (control == nullptr) {
            continue; // timers and the socket
        }
        SCOPED_TRACE(row.name.toStdString());
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the note's lines fit";
            ++checked;
            continue;
        }
        const int needed = neededWidth(control);
        if (needed < 0) {
            continue;
        }
        ++checked;
        EXPECT_LE(needed + kRoomToSpare, control->width());
    }
    EXPECT_GT(checked, 100);
}

// The texts the station writes into its status lines while it runs, each at its longest (four-digit
// counts, a three-digit offset), fit the label that shows them: a status cut off at the window's
// edge tells the operator half of what happened.
TEST(LayoutFonts, EveryStatusTextFitsTheLabelThatShowsIt) {
    const FontGuard guard;
    applyStationSystemFont();
    const auto window = layout_test::shownWindow();
    std::vector<std::pair<const char*, QString>> shown;
    for (std::int64_t state = 0; state <= 6; ++state)
        if (const auto text = receive::decodeStateText(state, 9999, -999.0))
            shown.emplace_back("SstvStatusLabel", *text);
    shown.emplace_back("SstvStatusLabel", receive::soundInputLostText());
    shown.emplace_back("IgnoredVisLabel", receive::ignoredVisText(127, QStringLiteral("Wraase SC2-180")));
    SoundBreaks received(SoundBreaks::Side::Input);
    received.start(0);
    received.finish(9999);
    shown.emplace_back("IgnoredVisLabel", received.report());
    SoundBreaks sent(SoundBreaks::Side::Output);
    sent.start(0);
    sent.finish(9999);
    shown.emplace_back("TransmitStatusLabel", sent.report());
    SoundBreaks cw(SoundBreaks::Side::Output);
    cw.start(0, SoundBreaks::Carrying::Cw);
    cw.finish(9999);
    shown.emplace_back("TransmitStatusLabel", cw.report());

    for (const auto& [name, text] : shown) {
        SCOPED_TRACE(std::string(name) + ": " + text.toStdString());
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(text.isEmpty());
        label->setText(text);
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "its lines fit";
        else
            EXPECT_LE(neededWidth(label) + kRoomToSpare, label->width());
    }
}
