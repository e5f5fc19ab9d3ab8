// The station's main window: 1000 x 712 points of content with the tab panel and its six pages.
//
// The window is a shell. Its controls come from the layout form (ui/layout/Window1.ui) and are
// members named exactly as the controls (window.SkewSlider, window.TabPanel1); the window-level
// timers and status socket are made here. The composition root (app/) makes the window, then its
// station on its controls (each subsystem's panel connecting the controls it owns), and hands both
// the station and the services the window uses to attach(), which runs the controls' own Open
// handlers; the window's opening, Event_Open, is raised once afterwards by the same code. The
// window carries the station's menu bar and binds the items its subsystems serve; closing it
// stores its frame and stops the audio links, and the next use of the main window makes a new one
// with the whole opening again.
#pragma once

#include "ui/MainWindowParts.h"
#include "ui/StationWindow.h"
#include "ui_Window1.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QTimer;
class QUdpSocket;
class Station;

class Window1 : public StationWindow<QMainWindow>, public Ui_Window1 {
    Q_OBJECT
public:
    // The controls only; nothing runs until attach().
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // Hands the window the parts behind its controls (kept until the window goes) and the services
    // it uses: binds the menu items, watches the tooltips, runs the controls' Open handlers and
    // starts the timers. Once, before Event_Open.
    void attach(std::unique_ptr<MainWindowParts> parts, MainWindowServices services);

    // The window-level controls that are not widgets.
    QTimer* Timer1 = nullptr;         // the 250 ms status poll
    QUdpSocket* UDPSocket1 = nullptr; // the socket of the UDP status messages
    QTimer* TimerFtp = nullptr;       // the 100 ms collector of finished uploads

    // The subsystems' panels and the ports between them.
    Station& station() { return parts_->station(); }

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
    // Binds the menu items the window's subsystems serve; done when the window is attached.
    void AddMenuHandlers();

protected:
    bool Event_CancelClose() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void releaseWiring();
    // Steps of the opening.
    void tidyLayout();
    void storeFrame();

    // Both handed by attach(); the parts go with the window, before its controls.
    std::optional<MainWindowServices> services_;
    std::unique_ptr<MainWindowParts> parts_;
};
