// "Callsign Lookup": a call sign field and the "Lookup" button, which opens the lookup service's
// page for it in the web browser (that comes with the network services work).
#pragma once

#include "WindowFrames.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CallsignLookupWindow : public SmallWindow {
    Q_OBJECT
public:
    explicit CallsignLookupWindow(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* TextField1;
    QPushButton* PushButton1;

    void PushButton1_Action();
};
