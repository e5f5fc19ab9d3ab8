// "SSTV Modes To Detect": the list of the engine's modes, each with a check box that says whether
// the engine decodes it. The frame is here; the list is filled when the window opens and the
// unchecked modes go to the engine when it closes (receive/windows/ModesToDecodeList).
#pragma once

#include "WindowFrames.h"
#include "engine/SstvModeClass.h"

#include <QList>
#include <functional>

class QTreeWidget;
struct ReceiveSettings;
namespace engine {
class SstvEngineApi;
}

class ModesToDecodeWindow : public MenuBarWindow {
    Q_OBJECT
public:
    // modeList: the engine's modes when the window opens; engine: the engine the closing hands the
    // list to; settings: receive's, which hold the modes not to detect.
    ModesToDecodeWindow(MainMenuBar& menuBar, bool darkMode, std::function<QList<engine::SstvModeClass>()> modeList,
                        std::function<engine::SstvEngineApi&()> engine, ReceiveSettings& settings,
                        QWidget* parent = nullptr);

    QTreeWidget* Listbox1;

    void Event_Open() override;

protected:
    bool Event_CancelClose() override;

private:
    std::function<QList<engine::SstvModeClass>()> modeList_;
    std::function<engine::SstvEngineApi&()> engine_;
    ReceiveSettings& settings_;
};
