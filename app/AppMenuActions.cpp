// The application-level menu actions of the application object: the about
// box and the help document. They work with or without a window open.
#include "app/App.h"
#include "app/core/ProductInfo.h"

#include <QDesktopServices>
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
    if (copy.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(copy))) {
        if (!error.isEmpty())
            qWarning("Help: %s", qUtf8Printable(error));
        QMessageBox::warning(nullptr, QString::fromUtf8(product::kName),
                             QString::fromUtf8(kCouldNotDisplayHelp));
    }
    return true;
}

QByteArray App::documentation() {
    return help_.documentation();
}
