/*
 * Builds the small lookup form and hands the typed call sign to the web browser. The widgets start
 * without a parent; place() makes them children of the content area, which then owns them. A click
 * runs PushButton1_Action() through guard::run(), and the window closes whether or not a browser
 * opened.
 */
#include "CallsignLookupWindow.h"

#include "common/Guard.h"
#include "net/CallsignLookup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CallsignLookupWindow::CallsignLookupWindow(QString lookupHost, QWidget* parent)
    : SmallWindow(QStringLiteral("Callsign Lookup"), QSize(316, 62), Frame::FixedCloseOnly, parent),
      Label1(new QLabel(QStringLiteral("Callsign:"))), TextField1(new QLineEdit),
      PushButton1(new QPushButton(QStringLiteral("Lookup"))), lookupHost_(std::move(lookupHost)) {
    setObjectName(QStringLiteral("CallsignLookupWindow"));
    Label1->setObjectName(QStringLiteral("Label1"));
    content()->place(Label1, QRect(20, 20, 61, 20));
    TextField1->setObjectName(QStringLiteral("TextField1"));
    content()->place(TextField1, QRect(93, 20, 102, 22));
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    content()->place(PushButton1, QRect(216, 21, 80, 20));
    // Naming the window as context ends the connection when the window is destroyed, so the
    // captured pointer isn't used after that.
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        guard::run(QStringLiteral("in CallsignLookupWindow::PushButton1_Action"),
                   [this] { PushButton1_Action(); });
    });
}

void CallsignLookupWindow::PushButton1_Action() {
    // A desktop without a browser leaves nothing to report: the window closes in any case.
    if (!net::openCallsignLookup(lookupHost_, TextField1->text())) {
        qWarning("No web browser took the call sign lookup.");
    }
    close();
}
