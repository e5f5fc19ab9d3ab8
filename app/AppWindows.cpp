// The application's Windows menu and its single windows: each Windows item brings its window
// forward, making it first when it is not open. These items work with no window open.
#include "app/App.h"
#include "app/AppGalleryNeighbours.h"
#include "app/Station.h"
#include "common/DiagnosticLog.h"
#include "editor/panel/EditorPanel.h"
#include "engine/SstvStatusClass.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "receive/panel/ReceivePanel.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/CallsignLookupWindow.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/RxImageGalleryWindow.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowOffsetSeconds.h"

// Needs menuBar_ to exist, so the constructor calls it after making the bar. The handlers capture
// this, which stays valid because the application owns the bar.
void App::bindMenuHandlers() {
    menuBar_->bindApplication({
        {QStringLiteral("WindowsMain"), [this](qint64) { return _WindowsMain_Action(); }},
        {QStringLiteral("WindowsReceivedImageGallery"),
         [this](qint64) { return _WindowsReceivedImageGallery_Action(); }},
        {QStringLiteral("WindowsCallsignLookup"), [this](qint64) { return _WindowsCallsignLookup_Action(); }},
        {QStringLiteral("WindowsReceivedModeStatistics"),
         [this](qint64) { return _WindowsReceivedModeStatistics_Action(); }},
        {QStringLiteral("WindowsModesToAutoDetect"),
         [this](qint64 index) { return _WindowsModesToAutoDetect_Action(index); }},
        {QStringLiteral("WindowsHelp"), [this](qint64) { return _WindowsHelp_Action(); }},
        {QStringLiteral("EditAboutSSTV"), [this](qint64) { return _EditAboutSSTV_Action(); }},
    });
}

bool App::_WindowsMain_Action() {
    showMainWindow();
    return true;
}

// The result means handled, not shown: it is true even when a quit in progress leaves the accessor
// returning nullptr.
bool App::_WindowsReceivedImageGallery_Action() {
    rxImageGalleryWindow();
    return true;
}

bool App::_WindowsCallsignLookup_Action() {
    callsignLookupWindow();
    return true;
}

bool App::_WindowsReceivedModeStatistics_Action() {
    receivedStatisticsWindow();
    return true;
}

// The index is ignored: whichever entry is chosen, the same window comes forward.
bool App::_WindowsModesToAutoDetect_Action(qint64) {
    modesToDecodeWindow();
    return true;
}

// A QPointer turns null only once its window is deleted, and a closed window waits for its
// deferred deletion. Testing isClosed() as well means that closing a window and choosing its item
// again at once makes a new one instead of showing the dying one.
template <class W, class Make> W* App::singleWindow(QPointer<W>& instance, Make make) {
    if (!instance || instance->isClosed()) {
        // Only making is refused during a quit; a window that is still open is brought forward all
        // the same.
        if (quitting_)
            return nullptr;
        W* window = make();
        // The window deletes itself on closing, so replacing the pointer to a closed one leaks
        // nothing.
        window->setAttribute(Qt::WA_DeleteOnClose);
        instance = window;
        window->Event_Open();
    }
    instance->show();
    // Showing a window that is already visible does not restack it, so raising and activating are
    // separate steps.
    instance->raise();
    instance->activateWindow();
    return instance.data();
}

// The mode list and the engine go in as callbacks, so each is fetched when the window asks. The
// engine call may load the library and throw.
ModesToDecodeWindow* App::modesToDecodeWindow() {
    return singleWindow(modesToDecodeWindow_, [this] {
        return new ModesToDecodeWindow(
            *menuBar_, isDarkMode, [this] { return sstvModeList(); },
            [this]() -> engine::SstvEngineApi& { return engine(); }, settings_.receive);
    });
}
ReceivedStatisticsWindow* App::receivedStatisticsWindow() {
    return singleWindow(receivedStatisticsWindow_, [this] {
        return new ReceivedStatisticsWindow(*menuBar_, isDarkMode, settings_.receive, [this] { return sstvModeList(); });
    });
}
RxImageGalleryWindow* App::rxImageGalleryWindow() {
    return singleWindow(rxImageGalleryWindow_, [this] {
        auto* window = new RxImageGalleryWindow(*menuBar_, settings_.station, [this] { return mainWindowImages(); });
        // Attached inside the maker, so the gallery has its pictures and neighbours before
        // singleWindow() calls Event_Open().
        window->RxGalleryContainerControl1->attach(imageGallery_, settings_.images, *galleryNeighbours_);
        return window;
    });
}
CallsignLookupWindow* App::callsignLookupWindow() {
    return singleWindow(callsignLookupWindow_, [this] { return new CallsignLookupWindow(paths_.web.callsignLookupHost); });
}
WindowOffsetSeconds* App::windowOffsetSeconds() {
    return singleWindow(windowOffsetSeconds_, [this] {
        return new WindowOffsetSeconds(openAutoStartOffsetSeconds, [this](const QString& file, double seconds) {
            // With no main window open nothing is decoded.
            if (Window1* main = mainWindow()) {
                // The main window is looked up when a file arrives, as it may have closed or been
                // replaced since this window was made.
                main->station().receivePanel().audioFiles().DoAutoStartFIle(file, seconds);
            } else {
                WriteToSyslogWindow(QStringLiteral("no main window to decode ") + file);
            }
        });
    });
}
WindowFonts* App::windowFonts() {
    return singleWindow(windowFonts_, [this] {
        return new WindowFonts(*menuBar_, isDarkMode, settings_.editor, [this] {
            // The font menu follows at once, keeping its font while that is still allowed.
            if (Window1* main = mainWindow()) {
                main->station().editorPanel().SetFontsMenu();
            }
        });
    });
}

// Goes through window1() rather than mainWindow(), so a request for the images opens a main window
// when none is open.
ImagesPanel* App::mainWindowImages() {
    Window1* main = window1();
    return main == nullptr ? nullptr : &main->station().imagesPanel();
}

std::unique_ptr<Window1> App::makeMainWindow() {
    auto window = std::make_unique<Window1>();
    auto station = std::make_unique<Station>(*window, *this);
    // The station is built around the window first, then handed to it. The callback holds a plain
    // pointer because the unique_ptr is moved out on return, while the window itself stays at the
    // same address.
    window->attach(std::move(station),
                   MainWindowServices{*menuBar_, settings_.station, toolTips_, isDarkMode,
                                      [this, shown = window.get()] { return takePrefsNotice(*shown); }});
    return window;
}

// An open main window may have no snapshot yet; that case also falls through to the engine, whose
// loading can throw. The list is returned by value, so it survives the local status object.
QList<engine::SstvModeClass> App::sstvModeList() {
    if (Window1* window = mainWindow()) {
        if (const engine::SstvStatusClass* status = window->station().receiveState().snapshot()) {
            return status->sstvModes;
        }
    }
    engine::SstvStatusClass status(engine());
    status.getVisModes();
    return status.sstvModes;
}
