// "SSTV Modes To Detect": the list of the engine's modes, each with a check box that says whether
// the engine decodes it. The frame is here; the list is filled when the window opens and the
// unchecked modes go to the engine when it closes (receive/windows/ModesToDecodeList).
#pragma once

#include "WindowFrames.h"

class QTreeWidget;

class ModesToDecodeWindow : public MenuBarWindow {
    Q_OBJECT
public:
    explicit ModesToDecodeWindow(QWidget* parent = nullptr);

    QTreeWidget* Listbox1;

    void Event_Open() override;

protected:
    bool Event_CancelClose(bool appQuitting) override;
};
