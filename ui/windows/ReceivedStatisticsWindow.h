// "Received Mode Statistics": how many images arrived in each mode, refreshed every two seconds.
// The frame, its dark labels and its Close item are here; the list's contents come from
// receive/windows/StatisticsList. The list never sorts by a clicked heading.
#pragma once

#include "WindowFrames.h"
#include "engine/SstvModeClass.h"

#include <QList>
#include <functional>

class QTimer;
class QTreeWidget;
struct ReceiveSettings;

class ReceivedStatisticsWindow : public MenuBarWindow {
    Q_OBJECT
public:
    // settings: receive's, which count the received modes; modeList: the engine's modes, read at
    // every refresh.
    ReceivedStatisticsWindow(MainMenuBar& menuBar, bool darkMode, const ReceiveSettings& settings,
                             std::function<QList<engine::SstvModeClass>()> modeList, QWidget* parent = nullptr);

    QTreeWidget* Listbox1;
    QTimer* Timer1;

    void Event_Open() override;
    void Listbox1_Open();
    void Timer1_Action();
    void UpdateList();

    // Menu handlers.
    bool _FileClose_Action();

private:
    bool darkMode_;
    const ReceiveSettings& settings_;
    std::function<QList<engine::SstvModeClass>()> modeList_;
};
