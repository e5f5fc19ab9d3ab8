// The main window's control table as code: every control in creation order, and the wiring of
// every event the window handles to its handler method. Generated with the layout form
// (Window1Events.cpp, by tools/gen_window1_layout.py).
#pragma once

#include <QList>

class QObject;
class Window1;

// All 202 controls of the window in creation order (window-level ones included).
QList<QObject*> window1Controls(Window1& window);

// Wires the 343 handled events to the handler objects the window holds.
void wireWindow1Events(Window1& window);
