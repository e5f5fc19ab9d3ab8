#include "transmit/panel/ProblemBox.h"

#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace transmit {

void showFileProblem(QWidget* window, const QString& text, const QString& file, const QString& reason) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QDir::toNativeSeparators(file) + QStringLiteral("\n") + reason);
    box->open();
}

} // namespace transmit
