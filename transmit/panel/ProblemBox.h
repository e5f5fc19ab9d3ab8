// A file the user chose that could not be used: a warning naming the file and the reason, modal to
// the window but without an event loop of its own, so the handler that found the problem returns
// at once and the box goes when it is answered or the window closes.
#pragma once

#include <QString>

class QWidget;

namespace transmit {

void showFileProblem(QWidget* window, const QString& text, const QString& file, const QString& reason);

} // namespace transmit
