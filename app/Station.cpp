#include "app/Station.h"

#include "app/App.h"
#include "app/AppGalleryNeighbours.h"
#include "common/FileUtils.h"
#include "common/ProductInfo.h"
#include "editor/panel/EditorPanel.h"
#include "engine/SstvStatusClass.h"
#include "images/panel/ImagesPanel.h"
#include "net/panel/NetPanel.h"
#include "receive/DecodeState.h"
#include "receive/panel/QtReceiveDialogs.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/FramePanel.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/menus/MenuEnabling.h"
#include "ui/windows/WindowOffsetSeconds.h"
#include "widgets/EventWiring.h"

#include <QAction>
#include <QMessageBox>
#include <QTimer>

namespace {

constexpr char kSetSaveDirectory[] =
    "Please set the Image Save Directory (under the File menu) so you can save your decoded images";

} // namespace

Station::Station(Window1& window, App& app)
    : window_(window), app_(app),
      statusMessages_(*window.UDPSocket1, app_.paths().statusDestination, app_.settings().net),
      reception_(receiveState_, app_.settings().receive,
                 [this]() -> engine::SstvEngineApi& { return app_.engine(); },
                 std::make_unique<station::ReceiveNeighbours>(*this)),
      saveNeighbours_(*this), transmitGalleryNeighbours_(*this), imageHostNeighbours_(*this),
      transmitNeighbours_(*this),
      transmitLink_(transmitNeighbours_, app_.settings().transmit, app_.paths().serialPorts),
      sdrLink_(transmitNeighbours_, app_.settings().transmit, app_.paths().sdrDxPorts,
               std::make_unique<station::SdrLinkNeighbours>(*this)),
      transmit_(std::make_unique<TransmitPanel>(transmit::TransmitControls::of(window),
                                                app_.settings().transmit, transmitNeighbours_, transmitLink_,
                                                sdrLink_, transmitImage_)),
      net_(std::make_unique<NetPanel>(net::NetControls::of(window), app_.settings().net,
                                      app_.paths().sftpKnownHosts, imageHostNeighbours_,
                                      app_.paths().web.imageHost, window)),
      editor_(std::make_unique<EditorPanel>(editor::EditorControls::of(window), app_.settings().editor,
                                            app_.settings().transmit, app_.settings().station,
                                            std::make_unique<station::EditorNeighbours>(*this))),
      frame_(std::make_unique<FramePanel>(FrameControls::of(window), app_.settings().station)),
      images_(std::make_unique<ImagesPanel>(
          images::ImagesControls::of(window),
          images::ImagesData{app_.settings().images, app_.settings().receive, app_.imageGallery(),
                             app_.receiveBitmap()},
          window, *window.TabPanel1, saveNeighbours_, app_.galleryNeighbours(), transmitGalleryNeighbours_)),
      receive_(std::make_unique<ReceivePanel>(
          receive::ReceiveControls::of(window), window, reception_, app_.settings().station,
          std::make_unique<receive::QtReceiveDialogs>(window, [&app = app_](const QString& file) {
              if (WindowOffsetSeconds* offset = app.windowOffsetSeconds()) {
                  offset->init(file);
              }
          }))) {
    wire(window.Timer1).action(*this, &Station::Timer1_Action);
}

Station::~Station() = default;

void Station::open() {
    engine::SstvEngineApi& engine = app_.engine();

    // The SDR link object, not listening yet; receiving's status snapshot and spectrum, no image
    // start time. No CI-V radio is ever made.
    sdrLink_.CreateSdrDxLink();
    receiveState_.open(engine);
    // Sound input runs on row 0 before any device list exists; then the devices and modes.
    reception_.sound().ForceStartSoundInput();
    const std::int64_t deviceCount = engine.BuildSoundDeviceList();
    receive_->decode().BuildSstvModesList();
    // The engine keeps one list of modes for both sides: the transmit menu lists what receive fetched.
    transmit_->ListTransmitModes(receiveState_.status().modeNames());
    reception_.sound().listDevices(deviceCount);
    handBitmapsToEngine();
    // The stored settings, each subsystem through its own controls.
    receive_->openStoredSettings(app_.settings().receive);
    images_->openStoredSettings(app_.settings().images);
    frame_->openStoredSettings(app_.settings().station);
    transmit_->openStoredSettings(app_.settings().transmit, app_.test_pattern_bars());
    statusMessages_.bindStatusSocket();
    warnWhenSaveFolderUnusable();
    images_->gallery().CreateCategoryMenuItems();
    // A check mark set from code raises nothing.
    if (QAction* item = app_.mainMenuBar().item(QStringLiteral("EditAutoSwitchToFromGallery"))) {
        item->setChecked(app_.settings().images.prefsAutoSwitchGalleryReceive);
    }
    sdrLink_.InitSdrDxInterface();
    net_->openStoredSettings(app_.settings().net);
}

void Station::handBitmapsToEngine() {
    // The bitmaps belong to the application object, so that the engine never writes into memory
    // a closed window gave back. A new window starts with both black: the picture received so far
    // is not carried over.
    engine::SstvEngineApi& engine = app_.engine();
    EngineBitmap& receive = app_.receiveBitmap();
    EngineBitmap& transmit = app_.transmitBitmap();
    receive.fill(0xFF000000u);
    transmit.fill(0xFF000000u);
    engine.SetSstvBitmap(receive.row0(), receive.bytesPerRow(), receive.bytesPerPixel());
    engine.SetSstvTransmitBitmap(transmit.row0(), transmit.bytesPerRow(), transmit.bytesPerPixel());
}

void Station::warnWhenSaveFolderUnusable() {
    // Whether the folder exists is not looked at here: saving falls back to the Documents folder.
    if (!TryToOpenNativePath(app_.settings().images.prefsSaveDirectory)) {
        QMessageBox::warning(&window_, QString::fromUtf8(product::kName),
                             QString::fromUtf8(kSetSaveDirectory));
    }
}

MenuHandlers Station::menuHandlers() {
    MenuHandlers handlers = receive_->menuHandlers();
    appendMenuHandlers(handlers, images_->menuHandlers());
    appendMenuHandlers(handlers, transmit_->menuHandlers());
    appendMenuHandlers(handlers, editor_->menuHandlers());
    appendMenuHandlers(handlers, net_->menuHandlers());
    // The item shows the setting the images panel toggles as its check mark.
    handlers.push_back({QStringLiteral("EditAutoSwitchToFromGallery"), [this](std::int64_t) {
                            const bool on = images_->_EditAutoSwitchToFromGallery_Action();
                            const QString name = QStringLiteral("EditAutoSwitchToFromGallery");
                            if (QAction* item = app_.mainMenuBar().item(name)) {
                                item->setChecked(on);
                            }
                            return true;
                        }});
    return handlers;
}

void Station::fillMenuState(menus::MainWindowMenuState& state) {
    state.editorObjectSelected = editor_->hasEditingPic();
    state.galleryLoaderDone = images_->galleryLoaderDone();
    state.galleryBusy = images_->gallery().galleryBusy();
}

void Station::keyNoControlTook(const QString& key) {
    editor_->keyNoControlTook(key);
}

void Station::Timer1_Action() {
    if (receive_->poll().tick()) {
        // The transmit side's steps of the status display, on the snapshot the receive steps took:
        // the progress of a transmission or CW, and the end of the engine's output.
        transmit_->UpdateTransmitStatus(receiveState_.status());
        images_->pollDisplays(receive::engineMayBeDrawing(receiveState_.status().sstvDecodeState));
    }
    transmit_->civ().CheckSerial();
}

void Station::close() {
    transmit_->close();
    editor_->close();
    reception_.close();
    sdrLink_.CloseSdrDxLink();
}
