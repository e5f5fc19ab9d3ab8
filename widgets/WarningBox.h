// A message the user can act on, shown without blocking: modal to its window but without an event
// loop of its own, so the handler that found the problem returns at once, and the box deletes
// itself when it is answered or the window closes. Every warning of the window opens this way.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Opens the box over `window` (none for a box of its own) with `text`, and `details` under it
// unless empty.
void openWarningBox(QWidget* window, const QString& text, const QString& details = {},
                    QMessageBox::Icon icon = QMessageBox::Warning);
