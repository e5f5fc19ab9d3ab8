// "Fonts Available For Use": the system's fonts as check-box rows, with "Check All" and "Uncheck
// All". The list's contents are the editor's (editor/panel/FontWindowList); closing the window
// stores the checked fonts and rebuilds the main window's font menu.
#pragma once

#include "WindowFrames.h"

#include <functional>

class QPushButton;
class QTreeWidget;
struct EditorSettings;

class WindowFonts : public MenuBarWindow {
    Q_OBJECT
public:
    // settings: the editor's, which keep the fonts allowed; fontsChanged: run after the closing
    // stored them, so that the font menu follows at once.
    WindowFonts(MainMenuBar& menuBar, bool darkMode, EditorSettings& settings, std::function<void()> fontsChanged,
                QWidget* parent = nullptr);

    QTreeWidget* Listbox1;
    QPushButton* PushButtonCheckAll;
    QPushButton* PushButtonUnCheckAll;

    void Event_Open() override;
    void PushButtonCheckAll_Action();
    void PushButtonUnCheckAll_Action();

protected:
    bool Event_CancelClose() override;

private:
    EditorSettings& settings_;
    std::function<void()> fontsChanged_;
};
