// Wiring of a control's events to handler methods, one call per event:
//
//     wire(window.SkewSlider)
//         .valueChanged(receive, &ReceiveHandlers::SkewSlider_ValueChanged)
//         .mouseWheel(receive, &ReceiveHandlers::SkewSlider_MouseWheel);
//
// Each handler is a method of the subsystem object that owns the behaviour; the object must
// outlive the control's events (the window drops the wiring before it destroys its handlers).
#pragma once

#include "widgets/ControlEvents.h"

// Builds the wiring chain: each wiring method packs an object and a pointer to one of its methods
// into a lambda, hands it to the matching setter of the control's ControlEvents and returns the
// same builder. The lambda holds the object by reference and the method pointer by value, so it
// outlasts the builder. H is deduced from both arguments and must agree, so a method inherited
// from a base class needs the object passed as that base.
class EventWiring {
public:
    explicit EventWiring(QObject* control) : events_(ControlEvents::of(control)) {}

    // A second action for the same control throws std::logic_error out of the chain, and the
    // events chained after it are then not wired.
    template <class H> EventWiring& action(H& h, void (H::*method)()) {
        events_.setAction([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& change(H& h, void (H::*method)()) {
        events_.setChange([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& textChange(H& h, void (H::*method)()) {
        events_.setTextChange([&h, method] { (h.*method)(); });
        return *this;
    }
    // ControlValue::setValue raises this event even when the slider already has the value, so a
    // handler that sets its own slider that way calls itself again.
    template <class H> EventWiring& valueChanged(H& h, void (H::*method)()) {
        events_.setValueChanged([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& mouseEnter(H& h, void (H::*method)()) {
        events_.setMouseEnter([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& mouseExit(H& h, void (H::*method)()) {
        events_.setMouseExit([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& open(H& h, void (H::*method)()) {
        events_.setOpen([&h, method] { (h.*method)(); });
        return *this;
    }
    template <class H> EventWiring& mouseDown(H& h, bool (H::*method)(int, int)) {
        events_.setMouseDown([&h, method](int x, int y) { return (h.*method)(x, y); });
        return *this;
    }
    // The units differ in sign as well as size: a common wheel's notch towards the user arrives as
    // 1 with Notches, but as -120 with AsReported.
    template <class H>
    EventWiring& mouseWheel(H& h, bool (H::*method)(int, int, int, int),
                            ControlEvents::WheelDelta units = ControlEvents::WheelDelta::Notches) {
        events_.setMouseWheel(
            [&h, method](int x, int y, int deltaX, int deltaY) { return (h.*method)(x, y, deltaX, deltaY); },
            units);
        return *this;
    }
    template <class H> EventWiring& keyDown(H& h, bool (H::*method)(const QString&)) {
        events_.setKeyDown([&h, method](const QString& key) { return (h.*method)(key); });
        return *this;
    }
    template <class H> EventWiring& paint(H& h, void (H::*method)(QPainter&, const QRegion&)) {
        events_.setPaint([&h, method](QPainter& g, const QRegion& areas) { (h.*method)(g, areas); });
        return *this;
    }
    template <class H> EventWiring& dropObject(H& h, void (H::*method)(const QMimeData&, int)) {
        events_.setDropObject([&h, method](const QMimeData& item, int action) { (h.*method)(item, action); });
        return *this;
    }
    // The handler appends its items to the menu it is given; their QAction::data() index lets the
    // contextualMenuAction handler tell them apart.
    template <class H> EventWiring& constructContextualMenu(H& h, bool (H::*method)(QMenu&, int, int)) {
        events_.setConstructContextualMenu(
            [&h, method](QMenu& base, int x, int y) { return (h.*method)(base, x, y); });
        return *this;
    }
    template <class H> EventWiring& contextualMenuAction(H& h, bool (H::*method)(QAction&)) {
        events_.setContextualMenuAction([&h, method](QAction& item) { return (h.*method)(item); });
        return *this;
    }
    template <class H> EventWiring& sendComplete(H& h, void (H::*method)(bool)) {
        events_.setSendComplete([&h, method](bool userAborted) { (h.*method)(userAborted); });
        return *this;
    }

private:
    ControlEvents& events_;
};

// The builder is a temporary that lives until the end of the full statement, so a reference
// returned by a chained call must not be kept.
inline EventWiring wire(QObject* control) {
    return EventWiring(control);
}
