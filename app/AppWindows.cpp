// The application's Windows menu and its single windows: each Windows item brings its window
// forward, making it first when it is not open. These items work with no window open.
#include "app/App.h"
#include "app/Station.h"
#include "engine/SstvStatusClass.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/CallsignLookupWindow.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/RxImageGalleryWindow.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowOffsetSeconds.h"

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

bool App::_WindowsModesToAutoDetect_Action(qint64) {
    modesToDecodeWindow();
    return true;
}

template <class W, class... Args> W* App::singleWindow(QPointer<W>& instance, const Args&... args) {
    if (!instance || instance->isClosed()) {
        if (quitting_)
            return nullptr;
        auto* window = new W(args...);
        window->setAttribute(Qt::WA_DeleteOnClose);
        instance = window;
        window->Event_Open();
    }
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance.data();
}

ModesToDecodeWindow* App::modesToDecodeWindow() {
    return singleWindow(modesToDecodeWindow_);
}
ReceivedStatisticsWindow* App::receivedStatisticsWindow() {
    return singleWindow(receivedStatisticsWindow_);
}
RxImageGalleryWindow* App::rxImageGalleryWindow() {
    return singleWindow(rxImageGalleryWindow_);
}
CallsignLookupWindow* App::callsignLookupWindow() {
    return singleWindow(callsignLookupWindow_, paths_.web.callsignLookupHost);
}
WindowOffsetSeconds* App::windowOffsetSeconds() {
    return singleWindow(windowOffsetSeconds_);
}
WindowFonts* App::windowFonts() {
    return singleWindow(windowFonts_);
}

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
