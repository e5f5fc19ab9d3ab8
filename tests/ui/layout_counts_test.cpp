// The window as a whole: 202 controls by kind and by page, the 343 handled events by event and
// control (the tooltip filter serving the tips' enter and leave, handler methods the rest), the
// creation order, the stacking and the focus (Tab) order. The counts are the window's own
// (layout_test::ofTheWindowsOwnPanels); a subsystem's controls added later are held row by row.
#include "editor/panel/DragCanvas.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "images/panel/TXGalleryContainerControl.h"
#include "layout_support.h"
#include "transmit/panel/TransmitStatusCanvasClass.h"
#include "ui/Window1Controls.h"
#include "widgets/Canvas.h"
#include "widgets/ControlEvents.h"
#include "widgets/TabPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <map>

using layout_test::ControlRow;

namespace {

// The kind of a built control, read from what it is (not from its name).
QString kindOf(QObject* o) {
    // The first match wins, so the order matters: a special class has to be asked for before any
    // class it derives from. QLabel and QListWidget are QFrames, for example, and would be counted
    // as rectangles if the QFrame test came before theirs.
    if (qobject_cast<QTimer*>(o))
        return "Timer";
    if (qobject_cast<QUdpSocket*>(o))
        return "UDPSocket";
    if (qobject_cast<TabPanel*>(o))
        return "TabPanel";
    if (qobject_cast<DragCanvas*>(o))
        return "DragCanvas";
    if (qobject_cast<TransmitStatusCanvasClass*>(o))
        return "TransmitStatusCanvasClass";
    if (qobject_cast<RxGalleryContainerControl*>(o))
        return "RxGalleryContainerControl";
    if (qobject_cast<TXGalleryContainerControl*>(o))
        return "TXGalleryContainerControl";
    if (qobject_cast<Canvas*>(o))
        return "Canvas";
    if (qobject_cast<QLabel*>(o))
        return "Label";
    if (qobject_cast<QLineEdit*>(o))
        return "TextField";
    // inherits() compares class names along the chain of base classes, so it needs no header of
    // the class asked for.
    if (o->inherits("QCheckBox"))
        return "CheckBox";
    if (qobject_cast<QToolButton*>(o))
        return "BevelButton";
    if (o->inherits("QPushButton"))
        return "PushButton";
    if (qobject_cast<QComboBox*>(o))
        return "PopupMenu";
    if (qobject_cast<QSlider*>(o))
        return "Slider";
    if (qobject_cast<QListWidget*>(o))
        return "Listbox";
    if (qobject_cast<QProgressBar*>(o))
        return "ProgressBar";
    if (qobject_cast<QGroupBox*>(o))
        return "GroupBox";
    // Separators and plain boxes are both QFrames and differ only in their shape: a horizontal or
    // vertical line is a Line, every other shape a Rectangle.
    if (auto* frame = qobject_cast<QFrame*>(o)) {
        const auto shape = frame->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine ? "Line" : "Rectangle";
    }
    // No kind in the expected counts has this name, so an unknown class shows up as a mismatch.
    return "?";
}

// The tab page a control stands on, -1 for none.
int pageOf(const Window1& window, const QObject* o) {
    // Timers and sockets are no widgets, so the cast gives null, the loop is skipped and they get
    // -1. The tab panel gets -1 too, since none of its pages is its ancestor. A control nested in
    // a group box still finds its page, because isAncestorOf() looks through all levels.
    auto* widget = qobject_cast<const QWidget*>(o);
    for (int page = 0; widget != nullptr && page < window.TabPanel1->count(); ++page) {
        if (window.TabPanel1->widget(page)->isAncestorOf(widget)) {
            return page;
        }
    }
    return -1;
}

// The search covers all levels below the window and gives null when no object has the name, so a
// caller must check before using the result.
QObject* controlNamed(const Window1& window, const QString& name) {
    return window.findChild<QObject*>(name);
}

} // namespace

TEST(LayoutCounts, TwoHundredTwoControlsByKindAndByPage) {
    const auto window = layout_test::shownWindow();
    std::map<QString, int> byKind;
    std::map<int, int> byPage;
    int found = 0;
    for (const ControlRow& row : layout_test::controlTable()) {
        QObject* control = controlNamed(*window, row.name);
        // An ASSERT and not an EXPECT, because the lines below read the control and a null one
        // would crash the run.
        ASSERT_NE(control, nullptr) << row.name.toStdString();
        // The kind is checked for every row of the table, while the counts below take in only the
        // window's own panels.
        EXPECT_EQ(kindOf(control), row.kind) << row.name.toStdString();
        if (!layout_test::ofTheWindowsOwnPanels(row)) {
            continue;
        }
        ++found;
        ++byKind[kindOf(control)];
        ++byPage[pageOf(*window, control)];
    }
    EXPECT_EQ(found, 202);
    const std::map<QString, int> expectedKinds = {
        {"Label", 60},
        {"TextField", 24},
        {"CheckBox", 23},
        {"BevelButton", 22},
        {"PushButton", 16},
        {"PopupMenu", 15},
        {"Line", 12},
        {"Slider", 7},
        {"Canvas", 6},
        {"GroupBox", 3},
        {"Rectangle", 3},
        {"ProgressBar", 2},
        {"Timer", 2},
        {"TabPanel", 1},
        {"Listbox", 1},
        {"UDPSocket", 1},
        {"DragCanvas", 1},
        {"TransmitStatusCanvasClass", 1},
        {"RxGalleryContainerControl", 1},
        {"TXGalleryContainerControl", 1},
    };
    EXPECT_EQ(byKind, expectedKinds);
    // Receive 52, Transmit 26, Editor 38, Setup 78, Rx Gallery 3, TX Gallery 1; four window-level.
    const std::map<int, int> expectedPages = {{-1, 4}, {0, 52}, {1, 26}, {2, 38}, {3, 78}, {4, 3}, {5, 1}};
    // The pages add up to the total: 52 + 26 + 38 + 78 + 3 + 1 = 198, and the four outside the
    // pages make 202. Those four are the two timers, the socket and the tab panel.
    EXPECT_EQ(byPage, expectedPages);
}

// The reverse of the lookup by table row: it starts from the widgets that exist and asks whether
// the table lists them. Only widgets on the tab pages are walked, so timers, sockets and widgets
// beside the tab panel are not covered.
TEST(LayoutCounts, NoControlOutsideTheTable) {
    const auto window = layout_test::shownWindow();
    QSet<QString> names;
    for (const ControlRow& row : layout_test::controlTable()) {
        names.insert(row.name);
    }
    for (int page = 0; page < window->TabPanel1->count(); ++page) {
        for (QWidget* widget : window->TabPanel1->widget(page)->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith("qt_") || layout_test::insideContainerControl(widget)) {
                continue; // Qt's own parts of combo boxes and lists, the gallery views' own parts
            }
            EXPECT_TRUE(names.contains(name)) << "unlisted control " << name.toStdString();
        }
    }
}

TEST(LayoutCounts, ThreeHundredFortyThreeHandledEventsByEventAndByControl) {
    const auto window = layout_test::shownWindow();
    std::map<QString, int> byEvent;
    int total = 0;
    int tips = 0;
    for (const ControlRow& row : layout_test::controlTable()) {
        SCOPED_TRACE(row.name.toStdString());
        QObject* control = controlNamed(*window, row.name);
        // A control with a tip text has its enter and leave served by the window's tooltip filter
        // (tested in layout_tooltips_test); every other event by a handler method.
        const bool hasTip = !control->property("toolTipText").toString().isEmpty();
        EXPECT_EQ(hasTip, !row.tooltip.isEmpty());
        const bool counted = layout_test::ofTheWindowsOwnPanels(row);
        // Collects what a handler method has to serve, in the order of the table row, since the
        // comparison at the end of the loop is sensitive to order.
        QStringList expectedWired;
        for (const QString& e : row.events) {
            // The tooltip filter leaves no trace in ControlEvents, so these two are counted from
            // the table; the wired ones are counted from the control itself.
            if (hasTip && (e == "MouseEnter" || e == "MouseExit")) {
                if (counted) {
                    ++byEvent[e];
                    ++total;
                }
            } else {
                expectedWired << e;
            }
        }
        if (hasTip) {
            tips += counted;
            EXPECT_TRUE(row.events.contains("MouseEnter"));
            // A tip that stays has no leave event to end it, so the property must be set exactly
            // when the row lists no MouseExit.
            EXPECT_EQ(control->property("toolTipStays").toBool(), !row.events.contains("MouseExit"));
        }
        // find() gives null for a control without any wiring. The wired list then stays empty and
        // matches only a row that expects no handler.
        ControlEvents* events = ControlEvents::find(control);
        QStringList wired;
        if (events != nullptr) {
            for (ControlEvent e : events->wired()) {
                wired << controlEventName(e);
                if (counted) {
                    ++byEvent[controlEventName(e)];
                    ++total;
                }
            }
        }
        EXPECT_EQ(wired, expectedWired) << "the control's handled events, in its event order";
    }
    EXPECT_EQ(total, 343);
    // Each of these 96 tips accounts for one MouseEnter, so of the 97 in the table below one is
    // served by a handler method.
    EXPECT_EQ(tips, 96);
    const std::map<QString, int> expected = {
        {"MouseEnter", 97},
        {"MouseExit", 96},
        {"Action", 63},
        {"TextChange", 21},
        {"Open", 16},
        {"Change", 14},
        {"MouseDown", 8},
        {"ValueChanged", 7},
        {"MouseWheel", 7},
        {"Paint", 6},
        {"DropObject", 2},
        {"ConstructContextualMenu", 2},
        {"ContextualMenuAction", 2},
        {"KeyDown", 1},
        {"SendComplete", 1},
    };
    EXPECT_EQ(byEvent, expected);
    EXPECT_EQ(ControlEvents::find(window->TabPanel1), nullptr) << "the tab panel handles no event";
}

TEST(LayoutCounts, ControlsAreMadeInTheTablesOrder) {
    const auto window = layout_test::shownWindow();
    const QList<QObject*> made = window1Controls(*window);
    const auto& table = layout_test::controlTable();
    // The loop indexes both lists with one counter, so unequal lengths have to end the test here.
    ASSERT_EQ(made.size(), static_cast<qsizetype>(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        // The order column counts from 1 and the index from 0: the first row, at index 0, has
        // order 1.
        EXPECT_EQ(table[i].order, static_cast<int>(i) + 1);
        EXPECT_EQ(made[static_cast<qsizetype>(i)]->objectName(), table[i].name);
    }
}

TEST(LayoutCounts, LaterControlsLieAboveEarlierOnes) {
    // Among the controls sharing a parent, the stacking (Qt's child order) is the creation order.
    const auto window = layout_test::shownWindow();
    // Stacking has a meaning only among children of one parent, so the controls are grouped by
    // parent, each group in table order. Timers and sockets fail the cast and are left out.
    QHash<QWidget*, QList<QWidget*>> siblings;
    for (const ControlRow& row : layout_test::controlTable()) {
        if (auto* widget = qobject_cast<QWidget*>(controlNamed(*window, row.name))) {
            siblings[widget->parentWidget()].append(widget);
        }
    }
    for (auto it = siblings.cbegin(); it != siblings.cend(); ++it) {
        const QObjectList stack = it.key()->children();
        // Child lists also hold objects the table does not name, so only the relative order is
        // compared: positions 0, 3, 7 pass and 0, 7, 3 fail. Starting at -1 lets position 0 pass
        // and makes a widget missing from the list fail, as indexOf() gives -1 for it.
        qsizetype previous = -1;
        for (QWidget* widget : it.value()) {
            const qsizetype at = stack.indexOf(widget);
            EXPECT_GT(at, previous) << widget->objectName().toStdString() << " lies below an earlier control";
            previous = at;
        }
    }
}

TEST(LayoutCounts, TabVisitsEachPagesControlsInCreationOrder) {
    const auto window = layout_test::shownWindow();
    for (int page = 0; page < window->TabPanel1->count(); ++page) {
        SCOPED_TRACE(page);
        window->TabPanel1->setCurrentIndex(page);
        QApplication::processEvents();
        // The page's controls that take the focus by Tab, in creation order.
        QList<QWidget*> expected;
        for (const ControlRow& row : layout_test::controlTable()) {
            auto* widget = qobject_cast<QWidget*>(controlNamed(*window, row.name));
            // The mask also accepts policies that combine Tab with clicking or the wheel; a
            // control that takes the focus by click alone is left out.
            if (row.page == page && widget != nullptr && (widget->focusPolicy() & Qt::TabFocus)) {
                expected.append(widget);
            }
        }
        // Qt's focus chain restricted to that page.
        QList<QWidget*> chain;
        QWidget* pageWidget = window->TabPanel1->widget(page);
        QWidget* w = window->TabPanel1;
        // The focus chain is a ring, so the walk starts at the tab panel and ends on coming back
        // to it. The body must run before the test, because start and end are the same widget.
        do {
            w = w->nextInFocusChain();
            // Widgets outside the expected list, such as Qt's inner parts of a control, are passed
            // over, so what is compared is the order of the expected controls and whether each is
            // in the chain.
            if (pageWidget->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && expected.contains(w)) {
                chain.append(w);
            }
        } while (w != window->TabPanel1);
        // Names are compared instead of pointers so that a failure prints something readable.
        QStringList expectedNames, chainNames;
        for (QWidget* x : expected)
            expectedNames << x->objectName();
        for (QWidget* x : chain)
            chainNames << x->objectName();
        EXPECT_EQ(chainNames, expectedNames);
    }
}
