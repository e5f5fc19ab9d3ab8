// "Fonts Available For Use": the system's fonts as check-box rows, with "Check All" and "Uncheck
// All". The list's contents are the editor's (editor/panel/FontWindowList); closing the window
// stores the checked fonts and rebuilds the main window's font menu.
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
