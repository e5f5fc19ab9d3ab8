// The events the main window handles for its controls, and the bridge that raises them.
//
// Each wired control carries one ControlEvents object (its child, and the filter of its Qt
// events). It holds the handler wired to each of the control's events and turns Qt's signals
// and events into those handler calls: clicks, toggles, row, text and value changes through the
// control's signals; the mouse, the wheel, keys, painting, drops and contextual menus through an
// event filter. Every call that comes from Qt runs through the guard (app/Guard): an exception a
// handler throws goes to the crash report there, never back into Qt.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QMimeData;
class QPainter;
class QRegion;

enum class ControlEvent {
    Action,
    Change,
    TextChange,
    ValueChanged,
    MouseEnter,
    MouseExit,
    MouseDown,
    MouseWheel,
    KeyDown,
    Open,
    Paint,
    DropObject,
    ConstructContextualMenu,
    ContextualMenuAction,
    SendComplete,
};

// The event's name as handler names use it ("Action", "MouseEnter", ...).
QString controlEventName(ControlEvent event);

class ControlEvents : public QObject {
    Q_OBJECT
public:
    using Plain = std::function<void()>;
    using MouseDownHandler = std::function<bool(int x, int y)>;
    // The wheel's deltas, in the units the wiring chose (WheelDelta).
    using MouseWheelHandler = std::function<bool(int x, int y, int deltaX, int deltaY)>;
    // How a wheel handler is told the wheel's turn.
    enum class WheelDelta {
        // Whole notches, positive when the wheel turns towards the user; the finer steps of
        // high-resolution wheels add up until they make a notch.
        Notches,
        // Qt's angle delta of each event as it comes: eighths of a degree, 120 for a notch of a
        // common wheel, smaller for high-resolution wheels and trackpads, positive when the wheel
        // turns away from the user.
        AsReported,
    };
    using KeyDownHandler = std::function<bool(const QString& key)>;
    using PaintHandler = std::function<void(QPainter& g, const QRegion& areas)>;
    using DropObjectHandler = std::function<void(const QMimeData& item, int action)>;
    // Items appended to the base menu carry their index in QAction::data().
    using ConstructMenuHandler = std::function<bool(QMenu& base, int x, int y)>;
    using MenuActionHandler = std::function<bool(QAction& item)>;
    using SendCompleteHandler = std::function<void(bool userAborted)>;

    // The events object of a control, attached on first use.
    static ControlEvents& of(QObject* control);
    // The events object of a control, or nullptr when nothing was ever wired to it.
    static ControlEvents* find(const QObject* control);

    QObject* control() const { return control_; }

    // The wired events in the order they were wired.
    const QList<ControlEvent>& wired() const { return wired_; }
    bool isWired(ControlEvent event) const { return wired_.contains(event); }

    // Wiring. Each event takes one handler; the control must be of a kind that raises the event
    // (a mismatch or a second handler for the same event throws std::logic_error).
    void setAction(Plain handler);
    void setChange(Plain handler);
    void setTextChange(Plain handler);
    void setValueChanged(Plain handler);
    void setMouseEnter(Plain handler);
    void setMouseExit(Plain handler);
    void setOpen(Plain handler);
    void setMouseDown(MouseDownHandler handler);
    void setMouseWheel(MouseWheelHandler handler, WheelDelta units = WheelDelta::Notches);
    void setKeyDown(KeyDownHandler handler);
    void setPaint(PaintHandler handler);
    void setDropObject(DropObjectHandler handler);
    // The file types (MIME names, "image/png") a drag may carry to reach the DropObject handler:
    // with any registered, a drag is taken when it carries a picture or its first item is a file
    // of one of them; with none, any picture or file is taken.
    void setAcceptedFileTypes(const QStringList& mimeNames);
    void setConstructContextualMenu(ConstructMenuHandler handler);
    void setContextualMenuAction(MenuActionHandler handler);
    void setSendComplete(SendCompleteHandler handler);

    // Runs the handler of an event without arguments (Action, Change, TextChange, ValueChanged,
    // MouseEnter, MouseExit, Open); nothing when that event is not wired.
    void raise(ControlEvent event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlEvents(QObject* control);

    // What the crash report says was running.
    QString where(ControlEvent event) const;
    // raise, called from one of Qt's signals.
    void raiseFromQt(ControlEvent event);
    bool filter(QEvent* event);

    void markWired(ControlEvent event);
    QWidget* requireWidget(ControlEvent event) const;
    void setPlain(ControlEvent event, Plain handler);
    bool handleWheel(QEvent* event);
    bool handleContextMenu(QEvent* event);
    bool acceptsDrag(const QMimeData& data) const;

    QObject* control_;
    QList<ControlEvent> wired_;
    std::map<ControlEvent, Plain> plain_;
    MouseDownHandler mouseDown_;
    MouseWheelHandler mouseWheel_;
    WheelDelta wheelUnits_ = WheelDelta::Notches;
    KeyDownHandler keyDown_;
    PaintHandler paint_;
    DropObjectHandler dropObject_;
    QStringList acceptedFileTypes_;
    ConstructMenuHandler constructMenu_;
    MenuActionHandler menuAction_;
    SendCompleteHandler sendComplete_;
    QPoint wheelRemainder_;
};
