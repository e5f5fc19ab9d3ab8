// The composition root of one main window: it makes each subsystem's panel with the controls that
// panel owns, connects the subsystems' ports (StationNeighbours), runs the 250 ms poll (Timer1) step by
// step through the panels that own the steps, and closes the subsystems when the window closes.
//
// The application object makes it on a new main window's controls and hands it to the window, which
// keeps it for its life: every panel lives exactly as long as the window whose controls it drives.
#pragma once

#include "app/StationNeighbours.h"
#include "net/StatusMessages.h"
#include "receive/ReceiveState.h"
#include "receive/Reception.h"
#include "transmit/SdrLink.h"
#include "transmit/StationTransmitLink.h"
#include "transmit/TransmitImage.h"
#include "ui/MainWindowParts.h"
#include "widgets/MenuHandlers.h"

#include <memory>

class App;
class EditorPanel;
class FramePanel;
class ImagesPanel;
class NetPanel;
class ReceivePanel;
class TransmitPanel;
class Window1;

class Station final : public MainWindowParts {
public:
    // Makes the panels on window's controls, with the settings and services app holds.
    Station(Window1& window, App& app);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    Window1& window() { return window_; }
    // The application object that made the station: it owns the settings, the engine and the bitmaps.
    App& app() { return app_; }
    ReceivePanel& receivePanel() { return *receive_; }
    ImagesPanel& imagesPanel() { return *images_; }
    TransmitPanel& transmitPanel() { return *transmit_; }
    EditorPanel& editorPanel() { return *editor_; }
    NetPanel& netPanel() { return *net_; }
    FramePanel& framePanel() { return *frame_; }
    // The status messages every subsystem sends through its port.
    net::StatusMessages& statusMessages() { return statusMessages_; }
    // Receiving's state: the status snapshot with the mode list, the picture's start, the SDR
    // program's stream. The receive panel's parts change it; the other subsystems' ports read it here.
    receive::ReceiveState& receiveState() { return receiveState_; }
    // Receive's core: the receive mode, the "Auto" switches, decoding and the reception's step of
    // the poll. The receive panel shows it and hands it the user's clicks; the ports call it.
    receive::Reception& receiveCore() { return reception_; }
    // What is being sent, PTT and its serial line: the transmit panel's parts key and show it; the
    // other subsystems' ports read it here.
    transmit::StationTransmitLink& transmitLink() { return transmitLink_; }
    // The link to the SDR program: the opening and closing run it, the Setup page's boxes switch it
    // on and tune, and receive's port sends its commands through it.
    transmit::SdrLink& sdrLink() { return sdrLink_; }
    // The picture the next transmission sends: the opening makes it a 32-bit copy of the test
    // pattern, the editor's and the transmit gallery's ports hand theirs here, the transmit page's
    // view shows it.
    transmit::TransmitImage& transmitImage() { return transmitImage_; }

    // Every menu item the window's subsystems serve, each bound straight to the panel part that
    // owns the command.
    MenuHandlers menuHandlers() override;

    // The window's opening, in a fixed order since later steps rely on earlier ones (the device
    // menus before the stored devices, the bitmaps before any received line, the mode list before
    // the stored mode): the engine's status snapshot, sound input, the device and mode lists, the
    // bitmaps handed to the engine, every subsystem's stored settings, the status socket, the
    // gallery's categories and the SDR link.
    void open() override;

    // The poll, every 250 ms: the receive steps (input level, spectrum, the status display), the
    // transmit side's steps (its progress and the end of its output), then the received-image
    // displays; nothing before the window's opening.
    void Timer1_Action();

    // The closing of the main window, transmit first: what it sends stops and PTT drops, the font
    // choice is kept, the SDR program's stream and the UDP audio listener end, and the SDR link
    // closes.
    void close() override;

    Station& station() override { return *this; }
    // The editor's selection and the main gallery's loader and activity.
    void fillMenuState(menus::MainWindowMenuState& state) override;
    // A key no control of the window took goes to the editor's objects.
    void keyNoControlTook(const QString& key) override;

private:
    void handBitmapsToEngine();
    void warnWhenSaveFolderUnusable();

    Window1& window_;
    App& app_; // the application object, which owns the settings and the engine
    net::StatusMessages statusMessages_;
    receive::ReceiveState receiveState_;
    receive::Reception reception_;
    station::SaveNeighbours saveNeighbours_;
    station::TransmitGalleryNeighbours transmitGalleryNeighbours_;
    station::ImageHostNeighbours imageHostNeighbours_;
    station::TransmitNeighbours transmitNeighbours_;
    // Before the transmit panel, whose parts drive them, and after it in closing.
    transmit::StationTransmitLink transmitLink_;
    transmit::SdrLink sdrLink_;
    transmit::TransmitImage transmitImage_;
    std::unique_ptr<TransmitPanel> transmit_;
    std::unique_ptr<NetPanel> net_;
    std::unique_ptr<EditorPanel> editor_;
    std::unique_ptr<FramePanel> frame_;
    std::unique_ptr<ImagesPanel> images_;
    std::unique_ptr<ReceivePanel> receive_;
};
