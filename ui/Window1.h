// The station's main window: 1000 x 712 points of content with the tab panel and its six pages.
//
// The window is a shell. Its controls come from the layout form (ui/layout/Window1.ui) and are
// members named exactly as the controls (window.SkewSlider, window.TabPanel1); the window-level
// timers and status socket are made here. Every handled event is wired to a method of one of the
// handler objects the window holds, one per subsystem, in the control table's creation order.
#pragma once

#include "ToolTips.h"
#include "ui_Window1.h"

#include "engine/SoundDeviceClass.h"
#include "engine/SstvStatusClass.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QTimer;
class QUdpSocket;
class EditorHandlers;
class FrameHandlers;
class ImageHandlers;
class NetHandlers;
class ReceiveHandlers;
class TransmitHandlers;

class Window1 : public QMainWindow, public Ui_Window1 {
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The window-level controls that are not widgets.
    QTimer* Timer1 = nullptr;         // the 250 ms status poll
    QUdpSocket* UDPSocket1 = nullptr; // the socket of the UDP status messages
    QTimer* TimerFtp = nullptr;       // the 100 ms collector of finished uploads

    ReceiveHandlers& receiveHandlers() { return *receive_; }
    TransmitHandlers& transmitHandlers() { return *transmit_; }
    ImageHandlers& imageHandlers() { return *images_; }
    EditorHandlers& editorHandlers() { return *editor_; }
    NetHandlers& netHandlers() { return *net_; }
    FrameHandlers& frameHandlers() { return *frame_; }

    // The tooltip routine's window, and the switch that silences it. The switch is the
    // application's hide-tooltips setting; until the application object carries that setting
    // it is off.
    ToolTips& toolTips() { return toolTips_; }
    bool hideTooltips = false;

    // Engine-facing state, made by the window's opening and shared by the subsystems' handlers.
    std::unique_ptr<engine::SstvStatusClass> sstvStatus; // the status snapshot and the mode list
    std::vector<double> spectrumDbBuf;                    // 4,096 levels the engine fills each tick
    std::vector<engine::SoundDeviceClass> soundDevices;   // every engine device, in engine order
    std::vector<std::int64_t> soundInputDeviceIDs;        // positions in soundDevices with inputs
    std::vector<std::int64_t> soundOutputDeviceIDs;       // positions in soundDevices with outputs
    std::int64_t maxFreq = 0;                             // strongest spectrum column, Hz
    double imageStartTimestamp = 0.0;                     // UTC start of the image, seconds; 0 none
    std::int64_t audioNumChannels = 0;                    // header of the audio file last read
    std::int64_t audioSampleRate = 0;
    std::int64_t audioBitSize = 0;
    std::int64_t autoSwitchGalleryReceiveTimer = 0;       // ticks until "Rx Gallery" comes forward
    QString vrxChString;                                  // the SDR receiver prefix, "" or "00".."99"
    std::int64_t audioStreamRate = 0;                     // the SDR program's stream rate, Hz

private:
    void releaseWiring();

    std::unique_ptr<ReceiveHandlers> receive_;
    std::unique_ptr<TransmitHandlers> transmit_;
    std::unique_ptr<ImageHandlers> images_;
    std::unique_ptr<EditorHandlers> editor_;
    std::unique_ptr<NetHandlers> net_;
    std::unique_ptr<FrameHandlers> frame_;
    ToolTips toolTips_;
};
