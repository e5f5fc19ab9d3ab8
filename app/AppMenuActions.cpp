// The application-level menu actions of the application object: the about
// box and the help document. They work with or without a window open.
#include "app/App.h"
#include "common/ProductInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QtDebug>

namespace {
constexpr char kCouldNotDisplayHelp[] = "Could not display help";
} // namespace

bool App::_EditAboutSSTV_Action() {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(product::kName)));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(product::kName) + "\nVersion " + shortVersion() + "\n\n" +
                QString::fromUtf8(product::kRightsLine));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* website = box.addButton(QStringLiteral("Visit Website"), QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    if (box.clickedButton() == website)
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(product::kWebPage)));
    return true;
}

bool App::_WindowsHelp_Action() {
    QString error;
    const QString copy = help_.writeTemporaryCopy(&error);
    if (!copy.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(copy)))
        return true;
    if (!error.isEmpty())
        qWarning("Help: %s", qUtf8Printable(error));
    // With no viewer to hand it to, the user can still open the copy by hand: the box names it,
    // selectable for copying. Without a copy it says why there is none.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(product::kName),
                    QString::fromUtf8(kCouldNotDisplayHelp), QMessageBox::Ok);
    box.setInformativeText(copy.isEmpty() ? error
                                          : QStringLiteral("The help document was written to %1. Open it "
                                                           "with a PDF viewer.")
                                                .arg(QDir::toNativeSeparators(copy)));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
    return true;
}

QByteArray App::documentation() {
    return help_.documentation();
}
