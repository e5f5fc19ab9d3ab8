#include "RxImageGalleryWindow.h"

#include "app/App.h"
#include "app/GalleryNeighbours.h"
#include "app/Station.h"
#include "common/Guard.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/menus/MenuEnabling.h"

#include <QAction>
#include <QTimer>

RxImageGalleryWindow::RxImageGalleryWindow(QWidget* parent)
    : MenuBarWindow(QStringLiteral("Untitled"), QSize(858, 508), parent),
      RxGalleryContainerControl1(new RxGalleryContainerControl), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("RxImageGalleryWindow"));
    RxGalleryContainerControl1->setObjectName(QStringLiteral("RxGalleryContainerControl1"));
    content()->place(RxGalleryContainerControl1, QRect(0, 0, 858, 508),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    RxGalleryContainerControl1->attach(App::instance()->imageGallery(), App::instance()->settings().images,
                                       App::instance()->galleryNeighbours());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        guard::run(QStringLiteral("in RxImageGalleryWindow::Timer1_Action"), [this] { Timer1_Action(); });
    });
    Timer1->start();

    App::instance()->mainMenuBar().bindWindow(
        this,
        {
            {QStringLiteral("FileSetGalleryDirectory"),
             [this](qint64) { return _FileSetGalleryDirectory_Action(); }},
            {QStringLiteral("EditRefreshGalleryImages"),
             [this](qint64) { return _EditRefreshGalleryImages_Action(); }},
            {QStringLiteral("FileClose"), [this](qint64) { return _FileClose_Action(); }},
        },
        [this] { Event_EnableMenuItems(); });

    RxGalleryContainerControl1_Open();
}

void RxImageGalleryWindow::Event_Open() {
    App& app = *App::instance();
    app.RestoreWindowSize(
        this, app.settings().station.prefsPositionGalleryLeft, app.settings().station.prefsPositionGalleryTop,
        app.settings().station.prefsPositionGalleryWidth, app.settings().station.prefsPositionGalleryHeight);
}

void RxImageGalleryWindow::Event_EnableMenuItems() {
    // Refreshing and delete-all work on the main window's gallery, so their enabling follows that
    // gallery; the main window is reached through its single instance (made anew when closed, never
    // while the program quits).
    Window1* main = App::instance()->window1();
    if (main == nullptr) {
        return;
    }
    ImagesPanel& images = main->station().images();
    menus::enableGalleryItems(App::instance()->mainMenuBar(), images.galleryLoaderDone(),
                              images.gallery().galleryBusy());
}

void RxImageGalleryWindow::storeFrame() {
    App& app = *App::instance();
    app.settings().station.prefsPositionGalleryTop = geometry().top();
    app.settings().station.prefsPositionGalleryLeft = geometry().left();
    app.settings().station.prefsPositionGalleryWidth = width();
    app.settings().station.prefsPositionGalleryHeight = height();
}

void RxImageGalleryWindow::Event_Moved() {
    storeFrame();
}

void RxImageGalleryWindow::Event_Resized() {
    storeFrame();
}

bool RxImageGalleryWindow::Event_CancelClose(bool) {
    storeFrame();
    return false;
}

void RxImageGalleryWindow::moveEvent(QMoveEvent* event) {
    MenuBarWindow::moveEvent(event);
    Event_Moved();
}

void RxImageGalleryWindow::resizeEvent(QResizeEvent* event) {
    MenuBarWindow::resizeEvent(event);
    Event_Resized();
}

// The gallery window's view shows the list that the main window's view loads; it starts no load.
void RxImageGalleryWindow::RxGalleryContainerControl1_Open() {}

void RxImageGalleryWindow::Timer1_Action() {
    if (windowTitle() != RxGalleryContainerControl1->theTitle) {
        setWindowTitle(RxGalleryContainerControl1->theTitle);
    }
}

// This window's own view shows the chosen folder; the main window's last folder stays.
bool RxImageGalleryWindow::_FileSetGalleryDirectory_Action() {
    RxGalleryContainerControl1->SetGalleryDirectoryOfThisView();
    return true;
}

bool RxImageGalleryWindow::_EditRefreshGalleryImages_Action() {
    if (Window1* main = App::instance()->window1()) {
        main->station().images().gallery()._EditRefreshGalleryImages_Action();
    }
    return true;
}

bool RxImageGalleryWindow::_FileClose_Action() {
    close();
    return true;
}
