/*
 * Builds the question afresh for each call, blocks in exec until it is answered, and turns the
 * clicked button into a Choice.
 */
#include "net/panel/QtNewVersionDialog.h"

#include <QMessageBox>
#include <QPushButton>

QtNewVersionDialog::Choice QtNewVersionDialog::ask(const QString& message) {
    QMessageBox box(QMessageBox::Information, QString(), message);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    QPushButton* notNow = box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip This Version"), QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(notNow);
    box.exec();
    if (box.clickedButton() == yes) {
        return Choice::Yes;
    }
    if (box.clickedButton() == skip) {
        return Choice::SkipThisVersion;
    }
    // Anything but the other two buttons ends here, including a box closed with no button clicked,
    // so neither is ever assumed.
    return Choice::NotNow;
}
