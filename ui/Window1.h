// The station's main window: 1000 x 712 points of content with the tab panel and its six pages.
//
// The window is a shell. Its controls come from the layout form (ui/layout/Window1.ui) and are
// members named exactly as the controls (window.SkewSlider, window.TabPanel1); the window-level
// timers and status socket are made here. Every handled event is wired to a method of one of the
// handler objects the window holds, one per subsystem, in the control table's creation order.
//
// Making the window creates its controls and runs their own Open handlers; its opening,
// Event_Open, is raised once afterwards by the code that makes the window (the application's
// single instance of the main window). The window carries the station's menu bar and serves 24
// of its items; closing it stores its frame and stops the audio links, and the next use of the
// main window makes a new one with the whole opening again.
#pragma once

#include "engine/SoundDeviceClass.h"
#include "engine/SstvStatusClass.h"
#include "ui/windows/StationWindow.h"
#include "ui_Window1.h"

#include <QColor>
#include <QImage>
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

class Window1 : public StationWindow<QMainWindow>, public Ui_Window1 {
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
    // Binds the window's menu handlers; done when the window is made.
    void AddMenuHandlers();

    // ---- Menu handlers (true: handled)
    bool _FileSetImageSaveDirectory_Action();
    bool _FileSetGalleryDirectory_Action();
    bool _FileSetCategoriesDirectory_Action();
    bool _FileArchiveSavedImages_Action();
    bool _FileSetTransmitImageDirectory_Action();
    bool _FileDecodeAudioFile_Action();
    bool _FileDecodeAudioFileWithAutoStart_Action();
    bool _FileSaveReceivedImage_Action();
    bool _FileLoadTransmitImage_Action();
    bool _FileSaveTransmitWAVEFile_Action();
    bool _EditCut_Action();
    bool _EditCopyImage_Action();
    bool _EditPasteImageToTransmitBuffer_Action();
    bool _EditUploadImageToImgur_Action();
    bool _EditRefreshGalleryImages_Action();
    bool _EditDeleteAllSavedImages_Action();
    bool _EditClearImage_Action();
    bool _EditPreviousMode_Action(std::int64_t index);
    bool _EditNextMode_Action(std::int64_t index);
    bool _EditPreviousModeAll_Action();
    bool _EditNextModeAll_Action();
    bool _EditStartImageReceive_Action();
    bool _EditAbortImageReceive_Action();
    bool _EditAutoSwitchToFromGallery_Action();

    // Engine-facing state, made by the window's opening and shared by the subsystems' handlers.
    std::unique_ptr<engine::SstvStatusClass> sstvStatus; // the status snapshot and the mode list
    std::vector<double> spectrumDbBuf;                   // 4,096 levels the engine fills each tick
    std::vector<engine::SoundDeviceClass> soundDevices;  // every engine device, in engine order
    std::vector<std::int64_t> soundInputDeviceIDs;       // positions in soundDevices with inputs
    std::vector<std::int64_t> soundOutputDeviceIDs;      // positions in soundDevices with outputs
    std::int64_t maxFreq = 0;                            // strongest spectrum column, Hz
    double imageStartTimestamp = 0.0;                    // UTC start of the image, seconds; 0 none
    std::int64_t audioNumChannels = 0;                   // header of the audio file last read
    std::int64_t audioSampleRate = 0;
    std::int64_t audioBitSize = 0;
    std::int64_t autoSwitchGalleryReceiveTimer = 0; // ticks until "Rx Gallery" comes forward
    QString vrxChString;                            // the SDR receiver prefix, "" or "00".."99"
    std::int64_t audioStreamRate = 0;               // the SDR program's stream rate, Hz
    QColor textColor;                               // the editor's colour for text objects
    QImage imageToTransmit;                         // the picture the next transmission sends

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
    void fillSoundDeviceMenus(std::int64_t deviceCount);
    void handBitmapsToEngine();
    void warnWhenSaveFolderUnusable();
    // Stops what this window started sending when it closes mid-transmission.
    void stopOutputOnClose();
    void storeFrame();

    std::unique_ptr<ReceiveHandlers> receive_;
    std::unique_ptr<TransmitHandlers> transmit_;
    std::unique_ptr<ImageHandlers> images_;
    std::unique_ptr<EditorHandlers> editor_;
    std::unique_ptr<NetHandlers> net_;
    std::unique_ptr<FrameHandlers> frame_;
};
