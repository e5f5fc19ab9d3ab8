// The two frames the auxiliary windows are built on, and their list box.
//
// A document window with the menu bar: the station's menus on its own bar above a content area
// of the design size. A small window without the menu bar: a dialog-type window, so that Return
// presses its default button, either fixed in size with only a close button or resizable.
// All of them: minimum size 64 x 64, maximum 32000 x 32000, placed by the platform, visible once
// made, in the system font.
#pragma once

#include "AnchoredArea.h"
#include "ui/StationWindow.h"

#include <QDialog>
#include <QMainWindow>

class MainMenuBar;
class QTreeWidget;

class MenuBarWindow : public StationWindow<QMainWindow> {
    Q_OBJECT
public:
    // menuBar: the station's one menu bar, which the window carries and binds its items to.
    MenuBarWindow(const QString& title, QSize contentSize, MainMenuBar& menuBar, QWidget* parent = nullptr);

    AnchoredArea* content() const { return content_; }
    MainMenuBar& stationMenuBar() const { return menuBar_; }

private:
    AnchoredArea* content_;
    MainMenuBar& menuBar_;
};

class SmallWindow : public StationWindow<QDialog> {
    Q_OBJECT
public:
    enum class Frame {
        FixedCloseOnly,     // not resizable; a close button only
        ResizableAllButtons // resizable; close, minimise and maximise
    };
    SmallWindow(const QString& title, QSize contentSize, Frame frame, QWidget* parent = nullptr);

    AnchoredArea* content() const { return content_; }

private:
    AnchoredArea* content_;
};

// A list box: columns, header shown or not, a border, a vertical scroll bar only, single-row
// selection.
QTreeWidget* makeListBox(const QString& name, int columns, bool header);

// A list box's cells on black, as the dark appearance paints them.
void paintCellsBlack(QTreeWidget* list);
