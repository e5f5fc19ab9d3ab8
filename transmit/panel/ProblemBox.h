// A file the user chose that could not be used: the window's non-blocking warning, naming the file
// and the reason under the text.
#pragma once

#include <QString>

class QWidget;

namespace transmit {

void showFileProblem(QWidget* window, const QString& text, const QString& file, const QString& reason);

} // namespace transmit
