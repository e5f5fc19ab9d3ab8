// The separate received-image gallery: a gallery view filling the window, a one-second timer that
// keeps the title on the view's title, and the window's frame kept in the settings whenever it is
// moved, resized or closed (written, never applied). It serves "Set Gallery Directory", "Refresh
// Gallery Images" and "Close"; its menu enabling follows the main window's gallery.
#pragma once

#include "WindowFrames.h"

#include <functional>

class ImagesPanel;
class QTimer;
class RxGalleryContainerControl;
struct StationSettings;

class RxImageGalleryWindow : public MenuBarWindow {
    Q_OBJECT
public:
    // settings: the station's, which keep the window's frame; mainImages: the main window's images
    // panel through the main window's single instance (made anew when closed), or nullptr while the
    // program quits. The composition root attaches the view to the gallery it shows.
    RxImageGalleryWindow(MainMenuBar& menuBar, StationSettings& settings, std::function<ImagesPanel*()> mainImages,
                         QWidget* parent = nullptr);

    RxGalleryContainerControl* RxGalleryContainerControl1;
    QTimer* Timer1;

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
    bool Event_CancelClose() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void storeFrame();

    StationSettings& settings_;
    std::function<ImagesPanel*()> mainImages_;
};
