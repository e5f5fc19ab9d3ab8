// The separate received-image gallery: a gallery view filling the window, a one-second timer that
// keeps the title on the view's title, and the window's frame kept in the settings whenever it is
// moved, resized or closed (written, never applied). It serves "Set Gallery Directory", "Refresh
// Gallery Images" and "Close"; its menu enabling follows the main window's gallery.
#pragma once

#include "WindowFrames.h"

class QTimer;
class RxGalleryContainerControl;

class RxImageGalleryWindow : public MenuBarWindow {
    Q_OBJECT
public:
    explicit RxImageGalleryWindow(QWidget* parent = nullptr);

    RxGalleryContainerControl* RxGalleryContainerControl1;
    QTimer* Timer1;

    void Event_Open() override;
    void Event_EnableMenuItems();
    void Event_Moved();
    void Event_Resized();
    void RxGalleryContainerControl1_Open();
    void Timer1_Action();

    // Menu handlers.
    bool _FileSetGalleryDirectory_Action();
    bool _EditRefreshGalleryImages_Action();
    bool _FileClose_Action();

protected:
    bool Event_CancelClose(bool appQuitting) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void storeFrame();
};
