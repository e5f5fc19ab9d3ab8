// "SSTV Modes To Detect": the list of the engine's modes, each with a check box that says whether
// the engine decodes it. The frame is here; filling the list when the window opens and handing
// the unchecked modes to the engine when it closes come with the modes-to-detect work.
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
