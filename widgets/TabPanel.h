// The main window's tab panel: a tab widget whose pages cover the whole panel.
//
// Every page control is placed in the coordinates of the window's content area, with the tabs
// drawn across the top of the panel as an overlay, so a control's position on its page is its
// position in the window whatever height the style gives the tab bar.
#pragma once

#include <QTabWidget>

class TabPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void coverPanelWithPages();
};
