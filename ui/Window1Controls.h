// The main window's controls in creation order (window-level ones included), as the control table
// lists them. Generated with the layout form (Window1Controls.cpp, by tools/gen_window1_layout.py from the table in ui/layout/).
#pragma once

#include <QList>

class QObject;
class Window1;

QList<QObject*> window1Controls(Window1& window);
