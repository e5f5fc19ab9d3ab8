// The station's main window: 1000 x 712 points of content with the tab panel and its six pages.
//
// The window is a shell. Its controls come from the layout form (ui/layout/Window1.ui) and are
// members named exactly as the controls (window.SkewSlider, window.TabPanel1); the window-level
// timers and status socket are made here. Its station (app/Station) makes each subsystem's panel
// with the controls that panel owns; the panels connect their controls' events themselves.
//
// Making the window creates its controls and runs their own Open handlers; its opening,
// Event_Open, is raised once afterwards by the code that makes the window (the application's
// single instance of the main window). The window carries the station's menu bar and binds the
// items its subsystems serve; closing it stores its frame and stops the audio links, and the next use of the
// main window makes a new one with the whole opening again.
#pragma once

#include "ui/windows/StationWindow.h"
#include "ui_Window1.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>

class QTimer;
class QUdpSocket;
class Station;

class Window1 : public StationWindow<QMainWindow>, public Ui_Window1 {
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The window-level controls that are not widgets.
    QTimer* Timer1 = nullptr;         // the 250 ms status poll
    QUdpSocket* UDPSocket1 = nullptr; // the socket of the UDP status messages
    QTimer* TimerFtp = nullptr;       // the 100 ms collector of finished uploads

    // The subsystems' panels and the ports between them.
    Station& station() { return *station_; }

    // ---- Window events
    // The opening: engine-facing state, devices and modes from the engine, the engine's bitmaps,
    // the stored settings, the transmit image, the status socket and the rest, in their order.
    void Event_Open() override;
    void Event_Moved();
    void Event_Resized();
    // Before a menu shows or a menu shortcut acts, while this window is in front.
    void Event_EnableMenuItems();
    // A key that no focused control took; always handled.
    bool Event_KeyDown(const QString& key);
    // Binds the menu items the window's subsystems serve (Station::menuHandlers); done when the
    // window is made.
    void AddMenuHandlers();

protected:
    bool Event_CancelClose(bool appQuitting) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void releaseWiring();
    // Steps of the opening.
    void tidyLayout();
    void storeFrame();

    std::unique_ptr<Station> station_;
};
