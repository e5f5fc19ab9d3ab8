// "Received Mode Statistics": how many images arrived in each mode, refreshed every two seconds.
// The frame, its dark labels and its Close item are here; the list's contents come from
// receive/windows/StatisticsList. The list never sorts by a clicked heading.
#pragma once

#include "WindowFrames.h"

class QTimer;
class QTreeWidget;

class ReceivedStatisticsWindow : public MenuBarWindow {
    Q_OBJECT
public:
    explicit ReceivedStatisticsWindow(QWidget* parent = nullptr);

    QTreeWidget* Listbox1;
    QTimer* Timer1;

    void Event_Open() override;
    void Listbox1_Open();
    void Timer1_Action();
    void UpdateList();

    // Menu handlers.
    bool _FileClose_Action();
};
