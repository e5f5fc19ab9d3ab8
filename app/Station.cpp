#include "app/Station.h"

#include "app/App.h"
#include "app/GalleryPorts.h"
#include "editor/panel/EditorPanel.h"
#include "images/panel/ImagesPanel.h"
#include "net/panel/NetPanel.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/FramePanel.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/WindowOffsetSeconds.h"
#include "widgets/EventWiring.h"

#include <QAction>
#include <QTimer>

Station::Station(Window1& window)
    : window_(window), app_(*App::instance()), savePorts_(*this), transmitGalleryPorts_(*this),
      imageHostPorts_(*this), transmitPorts_(*this),
      transmit_(std::make_unique<TransmitPanel>(transmit::TransmitControls::of(window), transmitPorts_,
                                                app_.paths().serialPorts, app_.paths().statusDestination,
                                                app_.paths().sdrDxPorts)),
      net_(std::make_unique<NetPanel>(net::NetControls::of(window), app_, app_.paths().sftpKnownHosts,
                                      imageHostPorts_, app_.paths().web.imageHost, window)),
      editor_(std::make_unique<EditorPanel>(editor::EditorControls::of(window), app_,
                                            std::make_unique<EditorPorts>(*this))),
      frame_(std::make_unique<FramePanel>(FrameControls::of(window))),
      images_(std::make_unique<ImagesPanel>(
          images::ImagesControls::of(window),
          images::ImagesData{app_, app_.imageGallery(), app_.receiveBitmap()}, window, *window.TabPanel1,
          savePorts_, app_.galleryPorts(), transmitGalleryPorts_)),
      receive_(std::make_unique<ReceivePanel>(
          receive::ReceiveControls::of(window), window, app_,
          [this]() -> engine::SstvEngineApi& { return app_.engine(); },
          std::make_unique<ReceivePorts>(*this))) {
    transmit_->sdrLink().useNeighbours(std::make_unique<SdrLinkPorts>(*this));
    wire(window.Timer1).action(*this, &Station::Timer1_Action);
    receive_->audioFiles().askStartOffset = [](const QString& file) {
        if (WindowOffsetSeconds* offset = App::instance()->windowOffsetSeconds()) {
            offset->init(file);
        }
    };
}

Station::~Station() = default;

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
                            if (QAction* item = App::instance()->mainMenuBar().item(name)) {
                                item->setChecked(on);
                            }
                            return true;
                        }});
    return handlers;
}

void Station::Timer1_Action() {
    if (receive_->poll().tick()) {
        images_->pollDisplays();
    }
    transmit_->civ().CheckSerial();
}

void Station::close() {
    transmit_->close();
    editor_->close();
    receive_->close();
    transmit_->sdrLink().CloseSdrDxLink();
}
