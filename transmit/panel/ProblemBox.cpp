/*
 * Opens the shared warning box with the file's path in the platform's own separators and the
 * reason on the line below it.
 */
#include "transmit/panel/ProblemBox.h"

#include "widgets/WarningBox.h"

#include <QDir>

namespace transmit {

void showFileProblem(QWidget* window, const QString& text, const QString& file, const QString& reason) {
    openWarningBox(window, text, QDir::toNativeSeparators(file) + QStringLiteral("\n") + reason);
}

} // namespace transmit
