// The bridge from Qt to the window's handlers: which change raises which handler (also when code
// sets a control), the mouse, wheel, key, paint, drop and contextual-menu events of the event
// filter, the socket's send completion, wiring mistakes, and the window's two timers.
#include "layout_support.h"
#include "widgets/Canvas.h"
#include "widgets/ControlEvents.h"
#include "widgets/ControlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Spins the event loop until done() holds or five seconds pass.
template <class Done> bool waitFor(Done done) {
    // The limit in force is the 30000 ms of the loop condition. The condition is asked once more
    // after the loop, so a result that arrives in the last round still counts; done() may
    // therefore run twice in a row and should change nothing.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class LayoutEvents : public ::testing::Test {
protected:
    // Qt aborts the program when a widget is made without an application object, so it is asked
    // for before any test body runs.
    void SetUp() override { layout_test::app(); }
};

} // namespace

// Setting a check box raises its action even when the value stays the same, which Qt's own toggled
// signal would not do. Handlers therefore run again on a repeated set.
TEST_F(LayoutEvents, CheckBoxActsOnEverySetAndEveryClick) {
    QCheckBox box;
    int actions = 0;
    ControlEvents::of(&box).setAction([&] { ++actions; });
    ControlValue::setChecked(&box, true);
    EXPECT_EQ(actions, 1);
    ControlValue::setChecked(&box, true); // the same value raises it again
    EXPECT_EQ(actions, 2);
    ControlValue::setChecked(&box, false);
    EXPECT_EQ(actions, 3);
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_EQ(actions, 4);
    EXPECT_TRUE(box.isChecked());
}

TEST_F(LayoutEvents, SliderValueChangedRunsOnEverySetWithinItsRange) {
    QSlider slider;
    slider.setRange(0, 100);
    int changes = 0;
    ControlEvents::of(&slider).setValueChanged([&] { ++changes; });
    ControlValue::setValue(&slider, 50);
    ControlValue::setValue(&slider, 50);
    EXPECT_EQ(changes, 2);
    // 500 is cut to the maximum of 100 before it is stored, and the handler runs once for it.
    ControlValue::setValue(&slider, 500); // brought into range
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(changes, 3);
    ControlValue::setValue(&slider, 250); // in range it equals the value it holds, and still raises
    EXPECT_EQ(changes, 4);
    // The step goes past ControlValue and straight to the slider, from 100 to 99, so the handler
    // must also be tied to the slider's own changes, and must still run only once.
    slider.triggerAction(QAbstractSlider::SliderSingleStepSub); // the user's step
    EXPECT_EQ(slider.value(), 99);
    EXPECT_EQ(changes, 5);
}

TEST_F(LayoutEvents, PopupMenuChangesOnlyWhenTheRowReallyChanges) {
    QComboBox menu;
    int changes = 0;
    // A bare QComboBox selects row 0 when its first item arrives. The checks after the loop hold
    // addRow to leaving the index at -1 and raising nothing.
    ControlEvents::of(&menu).setChange([&] { ++changes; });

    // Rows added to an empty menu select none and raise nothing.
    for (const char* row : {"Martin 1", "Scottie 1", "Robot 36"}) {
        ControlValue::addRow(&menu, QString::fromLatin1(row));
    }
    EXPECT_EQ(menu.count(), 3);
    EXPECT_EQ(menu.currentIndex(), -1);
    EXPECT_EQ(changes, 0);

    ControlValue::setRow(&menu, 1);
    EXPECT_EQ(changes, 1);
    ControlValue::setRow(&menu, 1);
    EXPECT_EQ(changes, 1) << "selecting the selected row again is no change";
    ControlValue::addRow(&menu, QStringLiteral("PD 90"));
    EXPECT_EQ(menu.currentIndex(), 1) << "adding keeps the selection";
    EXPECT_EQ(changes, 1);

    // The index goes from 1 to -1, which counts as one change. The second call finds it at -1
    // already and adds none.
    ControlValue::removeAllRows(&menu);
    EXPECT_EQ(menu.currentIndex(), -1);
    EXPECT_EQ(changes, 2) << "losing the selected row is a change";
    ControlValue::removeAllRows(&menu);
    EXPECT_EQ(changes, 2);
}

TEST_F(LayoutEvents, TextChangeRunsOnlyWhenTheTextChanges) {
    QLineEdit field;
    int changes = 0;
    ControlEvents::of(&field).setTextChange([&] { ++changes; });
    ControlValue::setText(&field, QStringLiteral("1750"));
    ControlValue::setText(&field, QStringLiteral("1750"));
    EXPECT_EQ(changes, 1);
    // insert() puts the text in at the cursor as typing does, so the field goes from 1750 to 17500
    // without ControlValue taking part.
    field.insert(QStringLiteral("0")); // typing
    EXPECT_EQ(changes, 2);
}

TEST_F(LayoutEvents, BevelButtonsActOnARealChangeOfStateAndOnClicks) {
    QToolButton toggle;
    toggle.setCheckable(true);
    int toggleActions = 0;
    ControlEvents::of(&toggle).setAction([&] { ++toggleActions; });
    // On a checkable button setDown works on the checked state, on a plain one further down on the
    // pressed state. In both cases repeating the state raises nothing, unlike a check box.
    ControlValue::setDown(&toggle, true);
    ControlValue::setDown(&toggle, true);
    EXPECT_EQ(toggleActions, 1);
    EXPECT_TRUE(toggle.isChecked());
    toggle.click(); // up again, as the user releases a toggle
    EXPECT_EQ(toggleActions, 2);
    EXPECT_FALSE(toggle.isChecked());

    QToolButton push;
    int pushActions = 0;
    ControlEvents::of(&push).setAction([&] { ++pushActions; });
    ControlValue::setDown(&push, true);
    EXPECT_TRUE(push.isDown());
    EXPECT_EQ(pushActions, 1);
    ControlValue::setDown(&push, true);
    EXPECT_EQ(pushActions, 1);
    // The button is still down here, and push runs the action all the same: it stands for a click
    // and not for a change of state.
    ControlValue::push(&push);
    EXPECT_EQ(pushActions, 2);
}

TEST_F(LayoutEvents, PushingAButtonRunsItsActionAsAClickDoes) {
    QPushButton button;
    int actions = 0;
    ControlEvents::of(&button).setAction([&] { ++actions; });
    ControlValue::push(&button);
    button.click();
    EXPECT_EQ(actions, 2);
}

TEST_F(LayoutEvents, MouseDownGetsThePointAndItsResultDecidesWhoElseSeesTheClick) {
    QPushButton button;
    button.resize(80, 20);
    int pressedSignals = 0;
    QObject::connect(&button, &QPushButton::pressed, [&] { ++pressedSignals; });
    bool consume = true;
    QPoint seen;
    // The handler reads consume by reference, so one wiring serves both halves of the test.
    ControlEvents::of(&button).setMouseDown([&](int x, int y) {
        seen = QPoint(x, y);
        return consume;
    });
    // Each press is followed by its release, so the button is up again before the next one. The
    // event carries the global point as well, but the handler is given the point within the
    // control, 7 and 9.
    const auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(7, 9), button.mapToGlobal(QPointF(7, 9)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(7, 9), button.mapToGlobal(QPointF(7, 9)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &release);
    };
    press();
    EXPECT_EQ(seen, QPoint(7, 9));
    EXPECT_EQ(pressedSignals, 0) << "a handler returning true keeps the click";
    consume = false;
    press();
    EXPECT_EQ(pressedSignals, 1);
}

TEST_F(LayoutEvents, WheelGivesWholeNotchesCountedTowardsTheUser) {
    QSlider slider;
    slider.setRange(0, 100);
    slider.setValue(50);
    QList<QPoint> steps;
    ControlEvents::of(&slider).setMouseWheel([&](int, int, int dx, int dy) {
        steps.append(QPoint(dx, dy));
        return false;
    });
    // Qt reports 120 units for one wheel notch, positive when turned away from the user. The
    // handler gets whole notches with the sign reversed: -120 gives 1, 60 and 60 add up to a
    // single -1, and 360 gives -3 in one call.
    const auto turn = [&](QPoint angle) {
        QWheelEvent event(QPointF(5, 5), slider.mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&slider, &event);
    };
    turn(QPoint(0, -120)); // one notch towards the user
    turn(QPoint(0, 60));   // half a notch away: nothing yet
    turn(QPoint(0, 60));   // the other half
    turn(QPoint(0, 360));
    EXPECT_EQ(steps, (QList<QPoint>{QPoint(0, 1), QPoint(0, -1), QPoint(0, -3)}));
    // The handler returned false each time and the slider still holds 50, so a wired wheel handler
    // replaces the slider's own stepping whatever it returns.
    EXPECT_EQ(slider.value(), 50) << "the slider does not step by itself as well";
}

TEST_F(LayoutEvents, WheelAsReportedGivesEveryEventsAngleDelta) {
    QWidget canvas;
    QList<QPoint> deltas;
    ControlEvents::of(&canvas).setMouseWheel(
        [&](int, int, int dx, int dy) {
            deltas.append(QPoint(dx, dy));
            return false;
        },
        ControlEvents::WheelDelta::AsReported);
    // In this mode the angle is neither divided nor reversed, and 30 comes through at once instead
    // of being saved up. The event with no angle at all makes no call, so four events give three
    // entries.
    for (const QPoint angle : {QPoint(0, 120), QPoint(0, 30), QPoint(-15, -120), QPoint(0, 0)}) {
        QWheelEvent event(QPointF(5, 5), canvas.mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&canvas, &event);
    }
    EXPECT_EQ(deltas, (QList<QPoint>{QPoint(0, 120), QPoint(0, 30), QPoint(-15, -120)}));
}

TEST_F(LayoutEvents, KeyDownGetsTheKeysTextAndCanLetItThrough) {
    QLineEdit field;
    QStringList keys;
    bool consume = false;
    ControlEvents::of(&field).setKeyDown([&](const QString& key) {
        keys << key;
        return consume;
    });
    const auto type = [&](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&field, &event);
    };
    type(Qt::Key_A, QStringLiteral("a"));
    type(Qt::Key_Return, QStringLiteral("\r"));
    // An arrow key has no text of its own, so the handler is given a control character for it,
    // here the one with code 30.
    type(Qt::Key_Up, QString());
    // From here on the handler keeps the keys: b is recorded in the list but not typed, while the
    // earlier a went through to the field.
    consume = true;
    type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(keys, (QStringList{"a", "\r", QString(QChar(30)), "b"}));
    EXPECT_EQ(field.text(), QStringLiteral("a")) << "a key the handler takes never reaches the field";
}

TEST_F(LayoutEvents, PaintHandlerDrawsTheCanvas) {
    Canvas canvas;
    canvas.resize(40, 30);
    int paints = 0;
    ControlEvents::of(&canvas).setPaint([&](QPainter& g, const QRegion& areas) {
        ++paints;
        EXPECT_FALSE(areas.isEmpty());
        g.fillRect(QRect(0, 0, 40, 30), QColor(200, 10, 20));
    });
    // grab() paints the canvas into an image without showing it, which is what calls the handler.
    const QImage shot = canvas.grab().toImage();
    // Qt decides how often it paints, so only the lower bound is checked.
    EXPECT_GE(paints, 1);
    EXPECT_EQ(shot.pixelColor(20, 15), QColor(200, 10, 20));
}

TEST_F(LayoutEvents, DropObjectReceivesTheDroppedItemWhenTheCanvasAcceptsDrops) {
    Canvas canvas;
    canvas.resize(40, 30);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    QList<QUrl> dropped;
    ControlEvents::of(&canvas).setDropObject([&](const QMimeData& item, int) { dropped = item.urls(); });

    // Events sent directly reach the canvas even while it takes no drops, so the refusal has to
    // come from the event filter. The event keeps only a pointer to the data, which must live
    // until the last one is handled.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &refused);
    EXPECT_FALSE(refused.isAccepted()) << "only after the canvas asked for drops";

    canvas.setAcceptDrops(true);
    // A fresh event is needed, since the first one already carries the answer it was given.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &drop);
    EXPECT_EQ(dropped, data.urls());
}

TEST_F(LayoutEvents, ContextualMenuIsBuiltByOneHandlerAndItsChoiceGoesToTheOther) {
    QPushButton button;
    button.resize(60, 20);
    button.show();
    QPoint askedAt;
    int chosenIndex = 0;
    ControlEvents& events = ControlEvents::of(&button);
    events.setConstructContextualMenu([&](QMenu& base, int x, int y) {
        askedAt = QPoint(x, y);
        // The number stored with the item is how the second handler recognises the choice; it gets
        // the item itself and no position.
        base.addAction(QStringLiteral("Set as default"))->setData(3);
        return true;
    });
    events.setContextualMenuAction([&](QAction& item) {
        chosenIndex = item.data().toInt();
        return false;
    });
    // Choose the only item as soon as the menu is up.
    QTimer chooser;
    // The menu runs its own event loop inside the sendEvent call below, so only a timer can act
    // while it is open. It looks every 10 ms until a menu is the active popup, then stops itself
    // so that the choice is made once.
    QObject::connect(&chooser, &QTimer::timeout, [&chooser] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            chooser.stop();
            menu->setActiveAction(menu->actions().first());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &enter);
        }
    });
    chooser.start(10);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 6), button.mapToGlobal(QPoint(4, 6)));
    // This returns only after the menu has closed, so both results can be checked right away.
    QCoreApplication::sendEvent(&button, &request);
    EXPECT_EQ(askedAt, QPoint(4, 6));
    EXPECT_EQ(chosenIndex, 3);
}

TEST_F(LayoutEvents, SendCompleteFollowsEachDatagramSent) {
    QUdpSocket socket;
    // Port 0 lets the system pick a free one, so the test cannot collide with a running program.
    // The socket then sends to its own port.
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    int completions = 0;
    ControlEvents::of(&socket).setSendComplete([&](bool userAborted) {
        EXPECT_FALSE(userAborted);
        ++completions;
    });
    // The length of 7 takes in the terminating null after the six letters. A failed send gives -1
    // and ends the test, since no completion could follow it.
    ASSERT_GT(socket.writeDatagram(QByteArray("RXSTOP", 7), QHostAddress::LocalHost, socket.localPort()), 0);
    EXPECT_TRUE(waitFor([&] { return completions == 1; }));
}

TEST_F(LayoutEvents, WiringMistakesAreRefused) {
    QLineEdit field;
    EXPECT_THROW(ControlEvents::of(&field).setChange([] {}), std::logic_error) << "a text field has no rows";
    EXPECT_THROW(ControlEvents::of(&field).setAction([] {}), std::logic_error);
    // This first handler must be accepted, so that the exception on the next line can only come
    // from wiring the event twice.
    ControlEvents::of(&field).setTextChange([] {});
    EXPECT_THROW(ControlEvents::of(&field).setTextChange([] {}), std::logic_error) << "one handler per event";
    QTimer timer;
    EXPECT_THROW(ControlEvents::of(&timer).setMouseEnter([] {}), std::logic_error) << "a timer has no mouse";
    // A null control is refused with an exception too, so a misspelt lookup shows up when the
    // window is wired and not at the first event.
    EXPECT_THROW(ControlEvents::of(nullptr), std::logic_error);
}

TEST_F(LayoutEvents, TheWindowsTimersTick) {
    const auto window = layout_test::shownWindow();
    int polls = 0;
    int collects = 0;
    QObject::connect(window->Timer1, &QTimer::timeout, [&] { ++polls; });
    QObject::connect(window->TimerFtp, &QTimer::timeout, [&] { ++collects; });
    // Two ticks of each are awaited because a timer that fires once and stops would pass a test
    // for one. The counters are connected beside whatever the window itself does on these ticks.
    EXPECT_TRUE(waitFor([&] { return polls >= 2 && collects >= 2; }));
}
