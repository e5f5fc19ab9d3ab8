// The Edit menu's text items (Undo, Copy, Paste, Delete, Select All) act on the focused text
// field, as the platform's own text editing does: a line edit (also the one inside an editable
// pop-up menu) or a multi-line text area. With no text field in focus they are disabled.
#pragma once

#include "MenuItems.h"

class QWidget;

namespace menus {

// Whether the item can act on the field now (Undo: something to undo; Copy: a selection; Paste:
// an editable field and text on the clipboard; Delete: a selection in an editable field; Select
// All: a field with text).
bool textItemEnabled(ItemKind kind, QWidget* focus);

// Runs the item on the field; nothing when it cannot act.
void runTextItem(ItemKind kind, QWidget* focus);

} // namespace menus
