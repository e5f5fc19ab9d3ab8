// "Fonts Available For Use": the system's fonts as check-box rows, with "Check All" and "Uncheck
// All". The frame is here; the list, the buttons' work and handing the checked fonts to the
// editor when the window closes come with the editor work.
#pragma once

#include "WindowFrames.h"

class QPushButton;
class QTreeWidget;

class WindowFonts : public MenuBarWindow {
    Q_OBJECT
public:
    explicit WindowFonts(QWidget* parent = nullptr);

    QTreeWidget* Listbox1;
    QPushButton* PushButtonCheckAll;
    QPushButton* PushButtonUnCheckAll;

    void Event_Open() override;
    void PushButtonCheckAll_Action();
    void PushButtonUnCheckAll_Action();

protected:
    bool Event_CancelClose(bool appQuitting) override;
};
