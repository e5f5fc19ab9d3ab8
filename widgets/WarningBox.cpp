/*
 * Creates the message box on the heap, because open() returns while the box is still showing.
 */
#include "widgets/WarningBox.h"

void openWarningBox(QWidget* window, const QString& text, const QString& details, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, QString(), text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!details.isEmpty()) {
        box->setInformativeText(details);
    }
    box->open();
}
