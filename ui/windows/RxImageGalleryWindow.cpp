/*
 * Hosts one gallery view and splits the menu work in two: choosing a directory acts on this
 * window's own view, while refreshing and the enabling of items go through mainImages_ to the main
 * window's panel. Moving, resizing and closing all end in storeFrame, which copies the frame into
 * the shared settings. A repeating timer pulls the title from the view, so the view needs no link
 * back to its window.
 */
#include "RxImageGalleryWindow.h"

#include "common/Guard.h"
#include "common/StationSettings.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/menus/MenuEnabling.h"

#include <QAction>
#include <QTimer>

// mainImages is kept as a callable and asked again at each use, so no panel pointer is held after
// the main window is closed and made anew. settings is held by reference and must outlive the
// window.
RxImageGalleryWindow::RxImageGalleryWindow(MainMenuBar& menuBar, StationSettings& settings,
                                           std::function<ImagesPanel*()> mainImages, QWidget* parent)
    : MenuBarWindow(QStringLiteral("Untitled"), QSize(858, 508), menuBar, parent),
      RxGalleryContainerControl1(new RxGalleryContainerControl), Timer1(new QTimer(this)), settings_(settings),
      mainImages_(std::move(mainImages)) {
    setObjectName(QStringLiteral("RxImageGalleryWindow"));
    RxGalleryContainerControl1->setObjectName(QStringLiteral("RxGalleryContainerControl1"));
    content()->place(RxGalleryContainerControl1, QRect(0, 0, 858, 508),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Qt does not support exceptions leaving a slot, so the handler runs through guard::run, with
    // its name as the context.
    connect(Timer1, &QTimer::timeout, this, [this] {
        guard::run(QStringLiteral("in RxImageGalleryWindow::Timer1_Action"), [this] { Timer1_Action(); });
    });
    Timer1->start();

    stationMenuBar().bindWindow(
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

void RxImageGalleryWindow::Event_EnableMenuItems() {
    // Refreshing and delete-all work on the main window's gallery, so their enabling follows that
    // gallery; the main window is reached through its single instance (made anew when closed, never
    // while the program quits).
    ImagesPanel* images = mainImages_();
    // With no panel the items keep the state they had.
    if (images == nullptr) {
        return;
    }
    menus::enableGalleryItems(stationMenuBar(), images->galleryLoaderDone(), images->gallery().galleryBusy());
}

void RxImageGalleryWindow::storeFrame() {
    // geometry() leaves out the platform's frame: with the window's outer top at 100 and a title
    // bar 28 high, 128 is stored. Code that applies these numbers needs setGeometry, as move()
    // counts from the outer corner.
    settings_.prefsPositionGalleryTop = geometry().top();
    settings_.prefsPositionGalleryLeft = geometry().left();
    settings_.prefsPositionGalleryWidth = width();
    settings_.prefsPositionGalleryHeight = height();
}

void RxImageGalleryWindow::Event_Moved() {
    storeFrame();
}

void RxImageGalleryWindow::Event_Resized() {
    storeFrame();
}

bool RxImageGalleryWindow::Event_CancelClose() {
    // The frame is taken while the window still has it; returning false lets the close go on.
    storeFrame();
    return false;
}

void RxImageGalleryWindow::moveEvent(QMoveEvent* event) {
    // Qt delivers the event after the move, so geometry() already holds the new position.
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
    // The title is polled, so a change in the view shows up to a second late.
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
    // Without a panel nothing is refreshed, yet the command still returns true.
    if (ImagesPanel* images = mainImages_()) {
        images->gallery()._EditRefreshGalleryImages_Action();
    }
    return true;
}

bool RxImageGalleryWindow::_FileClose_Action() {
    close();
    return true;
}
