/*
 * Builds the crash message box from the header's texts and turns the button clicked into a
 * CrashChoice.
 */
#include "app/CrashReportDialog.h"

#include <QMessageBox>
#include <QPushButton>

CrashChoice askAboutCrash() {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(crash::kDialogTitle),
                    QString::fromUtf8(crash::kDialogMessage), QMessageBox::NoButton);
    QPushButton* send = box.addButton(QString::fromUtf8(crash::kSendReportButton), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QString::fromUtf8(crash::kQuitButton), QMessageBox::RejectRole);
    QPushButton* carryOn = box.addButton(QString::fromUtf8(crash::kContinueButton), QMessageBox::ActionRole);
    box.setDefaultButton(send);
    box.setEscapeButton(quit);
    box.exec();

    if (box.clickedButton() == send)
        return CrashChoice::SendReport;
    if (box.clickedButton() == carryOn)
        return CrashChoice::Continue;
    // Quit is the fallback: it covers the Quit button, Escape, and any ending that is neither of
    // the two buttons tested above.
    return CrashChoice::Quit;
}
