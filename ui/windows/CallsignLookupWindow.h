// "Callsign Lookup": a call sign field and the "Lookup" button, which opens the lookup service's
// page for it in the web browser and closes the window.
#pragma once

#include "WindowFrames.h"
#include "net/WebDestinations.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CallsignLookupWindow : public SmallWindow {
    Q_OBJECT
public:
    // lookupHost: the lookup service's host; the program's own unless a test gives another.
    explicit CallsignLookupWindow(
        QString lookupHost = QString::fromLatin1(net::WebDestinations::kCallsignLookupHost),
        QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* TextField1;
    QPushButton* PushButton1;

    // "Lookup" (also Return): the page of the call sign as typed, then the window closes.
    void PushButton1_Action();

private:
    const QString lookupHost_;
};
