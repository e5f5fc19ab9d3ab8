/*
 * Attaches handlers to a control from outside, so that a control needs no subclass to react to
 * events. of() finds or makes the one ControlEvents child of a control; the set methods then store
 * a handler and hook a Qt signal or install this object as event filter. Signals and filtered
 * events later lead to the stored handler through guard::run, whereas a direct call of raise() has
 * no such guard. wired_ records which events are taken, so each can be wired once.
 */
#include "widgets/ControlEvents.h"

#include "common/Guard.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSocket>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

namespace {

// Indexed by the value of ControlEvent without a range check, so the order must follow the enum
// and a new event needs its name at the same place.
const char* const kEventNames[] = {
    "Action",
    "Change",
    "TextChange",
    "ValueChanged",
    "MouseEnter",
    "MouseExit",
    "MouseDown",
    "MouseWheel",
    "KeyDown",
    "Open",
    "Paint",
    "DropObject",
    "ConstructContextualMenu",
    "ContextualMenuAction",
    "SendComplete",
};

// One wheel notch as Qt reports it.
constexpr int kWheelNotch = 120;

// The one-character text of a key as handlers receive it; the keys without a text of their own
// come as control characters: Home 1, End 4, Backspace 8, forward Delete 127 and the arrows 28 to
// 31. Empty for keys that type nothing.
QString keyText(const QKeyEvent& key) {
    // Qt gives no text for keys such as Home and the arrows, so these are looked up by key code
    // first. The rest pass Qt's own text: Shift with A gives "A", Shift alone an empty string.
    switch (key.key()) {
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return key.text();
    }
}

} // namespace

QString controlEventName(ControlEvent event) {
    return QString::fromLatin1(kEventNames[static_cast<int>(event)]);
}

// As a child of the control this object is deleted with it, so control_ stays valid for as long as
// handlers can run.
ControlEvents::ControlEvents(QObject* control) : QObject(control), control_(control) {
    setObjectName(QStringLiteral("ControlEvents"));
}

ControlEvents& ControlEvents::of(QObject* control) {
    if (control == nullptr) {
        throw std::logic_error("cannot wire events to a missing control");
    }
    // Repeated calls return the same object, so all wiring of a control gathers in one place and
    // wired_ can detect duplicates.
    if (ControlEvents* existing = find(control)) {
        return *existing;
    }
    return *new ControlEvents(control); // owned by the control
}

ControlEvents* ControlEvents::find(const QObject* control) {
    if (control == nullptr) {
        return nullptr;
    }
    // Only direct children count. A recursive search on a panel could return the ControlEvents of
    // a button inside it and wire the wrong control.
    return control->findChild<ControlEvents*>(QString(), Qt::FindDirectChildrenOnly);
}

void ControlEvents::markWired(ControlEvent event) {
    // A second handler would silently replace the first, so wiring an event twice is treated as a
    // programming error and throws.
    if (isWired(event)) {
        throw std::logic_error(QStringLiteral("%1 of %2 is wired twice")
                                   .arg(controlEventName(event), control_->objectName())
                                   .toStdString());
    }
    wired_.append(event);
}

QWidget* ControlEvents::requireWidget(ControlEvent event) const {
    // Mouse, key, paint and drop events exist only for widgets; a timer or socket ends here with
    // an exception. filter() relies on this check when it casts control_ without testing.
    auto* widget = qobject_cast<QWidget*>(control_);
    if (widget == nullptr) {
        throw std::logic_error(QStringLiteral("%1 cannot raise %2")
                                   .arg(control_->objectName(), controlEventName(event))
                                   .toStdString());
    }
    return widget;
}

void ControlEvents::setPlain(ControlEvent event, Plain handler) {
    // Marking comes first, so that a refused second wiring leaves the stored handler untouched.
    markWired(event);
    plain_[event] = std::move(handler);
}

void ControlEvents::raise(ControlEvent event) {
    // An event without a handler, or with an empty one, is ignored.
    const auto found = plain_.find(event);
    if (found != plain_.end() && found->second) {
        found->second();
    }
}

namespace {
[[noreturn]] void wrongKind(const QObject* control, ControlEvent event) {
    throw std::logic_error(QStringLiteral("%1 is not a control that raises %2")
                               .arg(control->objectName(), controlEventName(event))
                               .toStdString());
}
} // namespace

void ControlEvents::setAction(Plain handler) {
    // The signal is chosen at wiring time: a button must be made checkable before this call, as a
    // later setCheckable does not switch it from clicked to toggled. Controls other than timers
    // and buttons throw.
    if (auto* timer = qobject_cast<QTimer*>(control_)) {
        connect(timer, &QTimer::timeout, this, [this] { raiseFromQt(ControlEvent::Action); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control_)) {
        // A check box or toggle button acts whenever its state changes, also when code sets it;
        // a push button acts when clicked.
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this, [this] { raiseFromQt(ControlEvent::Action); });
        } else {
            connect(button, &QAbstractButton::clicked, this, [this] { raiseFromQt(ControlEvent::Action); });
        }
    } else {
        wrongKind(control_, ControlEvent::Action);
    }
    setPlain(ControlEvent::Action, std::move(handler));
}

void ControlEvents::setChange(Plain handler) {
    auto* menu = qobject_cast<QComboBox*>(control_);
    if (menu == nullptr) {
        wrongKind(control_, ControlEvent::Change);
    }
    // Qt signals a row change only when the row really changes, by the user or by code.
    connect(menu, &QComboBox::currentIndexChanged, this, [this] { raiseFromQt(ControlEvent::Change); });
    setPlain(ControlEvent::Change, std::move(handler));
}

void ControlEvents::setTextChange(Plain handler) {
    auto* field = qobject_cast<QLineEdit*>(control_);
    if (field == nullptr) {
        wrongKind(control_, ControlEvent::TextChange);
    }
    // textChanged also comes when code sets the text, unlike textEdited, so a handler that writes
    // to its own field can be entered again.
    connect(field, &QLineEdit::textChanged, this, [this] { raiseFromQt(ControlEvent::TextChange); });
    setPlain(ControlEvent::TextChange, std::move(handler));
}

void ControlEvents::setValueChanged(Plain handler) {
    auto* slider = qobject_cast<QAbstractSlider*>(control_);
    if (slider == nullptr) {
        wrongKind(control_, ControlEvent::ValueChanged);
    }
    // Comes for values set by code as well as for the user's moves, but not when the value stays
    // the same.
    connect(slider, &QAbstractSlider::valueChanged, this,
            [this] { raiseFromQt(ControlEvent::ValueChanged); });
    setPlain(ControlEvent::ValueChanged, std::move(handler));
}

void ControlEvents::setMouseEnter(Plain handler) {
    // Several set methods install this same filter. Qt keeps one entry per filter object, so an
    // event still passes through it once.
    requireWidget(ControlEvent::MouseEnter)->installEventFilter(this);
    setPlain(ControlEvent::MouseEnter, std::move(handler));
}

void ControlEvents::setMouseExit(Plain handler) {
    requireWidget(ControlEvent::MouseExit)->installEventFilter(this);
    setPlain(ControlEvent::MouseExit, std::move(handler));
}

void ControlEvents::setOpen(Plain handler) {
    // No Qt signal or filtered event leads here; the handler runs when code calls raise() with
    // Open.
    setPlain(ControlEvent::Open, std::move(handler));
}

void ControlEvents::setMouseDown(MouseDownHandler handler) {
    requireWidget(ControlEvent::MouseDown)->installEventFilter(this);
    markWired(ControlEvent::MouseDown);
    mouseDown_ = std::move(handler);
}

void ControlEvents::setMouseWheel(MouseWheelHandler handler, WheelDelta units) {
    requireWidget(ControlEvent::MouseWheel)->installEventFilter(this);
    markWired(ControlEvent::MouseWheel);
    mouseWheel_ = std::move(handler);
    wheelUnits_ = units;
}

void ControlEvents::setKeyDown(KeyDownHandler handler) {
    requireWidget(ControlEvent::KeyDown)->installEventFilter(this);
    markWired(ControlEvent::KeyDown);
    keyDown_ = std::move(handler);
}

void ControlEvents::setPaint(PaintHandler handler) {
    requireWidget(ControlEvent::Paint)->installEventFilter(this);
    markWired(ControlEvent::Paint);
    paint_ = std::move(handler);
}

// This does not turn on drops for the widget: filter() ignores drags and drops until
// setAcceptDrops(true) has been called on it.
void ControlEvents::setDropObject(DropObjectHandler handler) {
    requireWidget(ControlEvent::DropObject)->installEventFilter(this);
    markWired(ControlEvent::DropObject);
    dropObject_ = std::move(handler);
}

// Replaces the former list; an empty list accepts files of any type.
void ControlEvents::setAcceptedFileTypes(const QStringList& mimeNames) {
    acceptedFileTypes_ = mimeNames;
}

bool ControlEvents::acceptsDrag(const QMimeData& data) const {
    // Image data is accepted whatever the file types say; they apply only to dragged URLs.
    if (data.hasImage()) {
        return true;
    }
    if (!data.hasUrls()) {
        return false;
    }
    if (acceptedFileTypes_.isEmpty()) {
        return true;
    }
    // Only the first URL decides, so further files of other types come along with it. value(0)
    // gives an empty URL for an empty list, which is not a local file and is refused.
    const QUrl first = data.urls().value(0);
    if (!first.isLocalFile()) {
        return false;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(first.toLocalFile());
    // inherits() accepts a type itself and those derived from it: the name text/plain also lets C
    // source files through.
    return std::any_of(acceptedFileTypes_.cbegin(), acceptedFileTypes_.cend(),
                       [&type](const QString& name) { return type.inherits(name); });
}

void ControlEvents::setConstructContextualMenu(ConstructMenuHandler handler) {
    requireWidget(ControlEvent::ConstructContextualMenu)->installEventFilter(this);
    markWired(ControlEvent::ConstructContextualMenu);
    constructMenu_ = std::move(handler);
}

void ControlEvents::setContextualMenuAction(MenuActionHandler handler) {
    // The handler is called only for a menu built by the ConstructContextualMenu handler, so
    // wiring this event alone has no effect.
    requireWidget(ControlEvent::ContextualMenuAction)->installEventFilter(this);
    markWired(ControlEvent::ContextualMenuAction);
    menuAction_ = std::move(handler);
}

void ControlEvents::setSendComplete(SendCompleteHandler handler) {
    auto* socket = qobject_cast<QAbstractSocket*>(control_);
    if (socket == nullptr) {
        wrongKind(control_, ControlEvent::SendComplete);
    }
    // bytesWritten comes for each portion written, so one long send can bring several calls. The
    // handler takes an argument, here always false, and so cannot go through raise().
    connect(socket, &QAbstractSocket::bytesWritten, this, [this] {
        if (sendComplete_) {
            guard::run(where(ControlEvent::SendComplete), [this] { sendComplete_(false); });
        }
    });
    markWired(ControlEvent::SendComplete);
    sendComplete_ = std::move(handler);
}

QString ControlEvents::where(ControlEvent event) const {
    return QStringLiteral("in the %1 handler of %2").arg(controlEventName(event), control_->objectName());
}

void ControlEvents::raiseFromQt(ControlEvent event) {
    guard::run(where(event), [this, event] { raise(event); });
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) {
        return false;
    }
    // valueToKey returns null for event types outside the enum, such as custom ones; the number is
    // then used in the text.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return guard::run<bool>(QStringLiteral("while %1 handled a %2 event")
                                .arg(control_->objectName(),
                                     type ? QString::fromLatin1(type) : QString::number(int(event->type()))),
                            false, [&] { return filter(event); });
}

bool ControlEvents::filter(QEvent* event) {
    auto* widget = static_cast<QWidget*>(control_);
    // Returning true ends the event here; false lets the control handle it as usual. Enter and
    // Leave return false so that the control's own hover behaviour is kept.
    switch (event->type()) {
    case QEvent::Enter:
        raise(ControlEvent::MouseEnter);
        return false;
    case QEvent::Leave:
        raise(ControlEvent::MouseExit);
        return false;
    case QEvent::MouseButtonPress:
    // Qt sends a double click as a press followed by MouseButtonDblClick in place of the second
    // press. Taking both gives the handler two calls for two clicks.
    case QEvent::MouseButtonDblClick:
        if (mouseDown_) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            return mouseDown_(at.x(), at.y());
        }
        return false;
    case QEvent::Wheel:
        return handleWheel(event);
    case QEvent::KeyPress:
        if (keyDown_) {
            const QString key = keyText(*static_cast<QKeyEvent*>(event));
            // Keys without text go straight to the control. Otherwise the handler decides: true
            // keeps the key from it, so a field would not insert the character.
            return !key.isEmpty() && keyDown_(key);
        }
        return false;
    case QEvent::Paint:
        if (paint_) {
            // Qt allows painting on a widget only during its paint event, which this is. Returning
            // true skips the widget's own paintEvent, so the handler's drawing is all it shows.
            QPainter painter(widget);
            paint_(painter, static_cast<QPaintEvent*>(event)->region());
            return true;
        }
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Qt asks again with each DragMove, so moves get the same answer as the entry. Both event
        // classes derive from QDropEvent, which makes the cast valid.
        if (dropObject_ && widget->acceptDrops()) {
            auto* drag = static_cast<QDropEvent*>(event);
            const QMimeData* data = drag->mimeData();
            if (data != nullptr && acceptsDrag(*data)) {
                drag->acceptProposedAction();
                return true;
            }
        }
        return false;
    case QEvent::Drop:
        if (dropObject_ && widget->acceptDrops()) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() != nullptr) {
                // Accepting first sets dropAction() to the proposed action, so the number passed
                // on is the action that was accepted.
                drop->acceptProposedAction();
                dropObject_(*drop->mimeData(), static_cast<int>(drop->dropAction()));
                return true;
            }
        }
        return false;
    case QEvent::ContextMenu:
        return handleContextMenu(event);
    default:
        return false;
    }
}

bool ControlEvents::handleWheel(QEvent* event) {
    if (!mouseWheel_) {
        return false;
    }
    // The handler is the control's whole wheel behaviour, so the event goes no further (a slider
    // would otherwise step a second time by itself).
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheelUnits_ == WheelDelta::AsReported) {
        const QPoint at = wheel->position().toPoint();
        const QPoint angle = wheel->angleDelta();
        // Events without an angle bring no call but are still consumed, so the control does not
        // scroll by itself.
        if (!angle.isNull()) {
            mouseWheel_(at.x(), at.y(), angle.x(), angle.y());
        }
        return true;
    }
    // Whole notches only: fine-grained wheels add up until they make a step.
    wheelRemainder_ += wheel->angleDelta();
    // Division cuts toward zero, so the remainder keeps its sign and both directions behave alike.
    // Three turns of 50 add up to 150: one step, with 30 left for the next event; -150 gives -1
    // and leaves -30.
    const int stepsX = wheelRemainder_.x() / kWheelNotch;
    const int stepsY = wheelRemainder_.y() / kWheelNotch;
    wheelRemainder_ -= QPoint(stepsX * kWheelNotch, stepsY * kWheelNotch);
    // Below a full notch the handler is not called. A turn of +120 away from the user reaches it
    // as -1.
    if (stepsX != 0 || stepsY != 0) {
        const QPoint at = wheel->position().toPoint();
        // Qt counts a turn away from the user as positive; handlers count the other way.
        mouseWheel_(at.x(), at.y(), -stepsX, -stepsY);
    }
    return true;
}

bool ControlEvents::handleContextMenu(QEvent* event) {
    if (!constructMenu_) {
        return false;
    }
    auto* request = static_cast<QContextMenuEvent*>(event);
    // The menu lives on the stack and deletes the actions it owns on return, so a handler must not
    // keep a pointer to the chosen one.
    QMenu menu;
    // A refusal or an empty menu leaves the event to the control, which may then show its own
    // menu.
    if (!constructMenu_(menu, request->pos().x(), request->pos().y()) || menu.isEmpty()) {
        return false;
    }
    // exec waits until the user chooses or dismisses the menu; dismissing gives null. It needs
    // screen coordinates, while the handler above got positions within the widget.
    QAction* chosen = menu.exec(request->globalPos());
    if (chosen != nullptr && menuAction_) {
        menuAction_(*chosen);
    }
    // Also true after a dismissed menu, so that no second menu follows.
    return true;
}
