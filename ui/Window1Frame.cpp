// The main window as a window: its menu items and their enabling, the keys no control took, its
// frame kept in the settings, and its closing.
#include "Window1.h"
#include "app/App.h"
#include "app/Guard.h"
#include "app/Station.h"
#include "editor/panel/EditorPanel.h"
#include "images/panel/ImagesPanel.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuEnabling.h"
#include "net/panel/NetPanel.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

void Window1::AddMenuHandlers() {
    using Handler = MainMenuBar::Handler;
    const auto plain = [this](bool (Window1::*method)()) -> Handler {
        return [this, method](qint64) { return (this->*method)(); };
    };
    const auto withIndex = [this](bool (Window1::*method)(std::int64_t)) -> Handler {
        return [this, method](qint64 index) { return (this->*method)(index); };
    };
    App::instance()->mainMenuBar().bindWindow(
        this,
        {
            {QStringLiteral("FileSetImageSaveDirectory"), plain(&Window1::_FileSetImageSaveDirectory_Action)},
            {QStringLiteral("FileSetGalleryDirectory"), plain(&Window1::_FileSetGalleryDirectory_Action)},
            {QStringLiteral("FileSetCategoriesDirectory"),
             plain(&Window1::_FileSetCategoriesDirectory_Action)},
            {QStringLiteral("FileArchiveSavedImages"), plain(&Window1::_FileArchiveSavedImages_Action)},
            {QStringLiteral("FileSetTransmitImageDirectory"),
             plain(&Window1::_FileSetTransmitImageDirectory_Action)},
            {QStringLiteral("FileDecodeAudioFile"), plain(&Window1::_FileDecodeAudioFile_Action)},
            {QStringLiteral("FileDecodeAudioFileWithAutoStart"),
             plain(&Window1::_FileDecodeAudioFileWithAutoStart_Action)},
            {QStringLiteral("FileSaveReceivedImage"), plain(&Window1::_FileSaveReceivedImage_Action)},
            {QStringLiteral("FileLoadTransmitImage"), plain(&Window1::_FileLoadTransmitImage_Action)},
            {QStringLiteral("FileSaveTransmitWAVEFile"), plain(&Window1::_FileSaveTransmitWAVEFile_Action)},
            {QStringLiteral("EditCut"), plain(&Window1::_EditCut_Action)},
            {QStringLiteral("EditCopyImage"), plain(&Window1::_EditCopyImage_Action)},
            {QStringLiteral("EditPasteImageToTransmitBuffer"),
             plain(&Window1::_EditPasteImageToTransmitBuffer_Action)},
            {QStringLiteral("EditUploadImageToImgur"), plain(&Window1::_EditUploadImageToImgur_Action)},
            {QStringLiteral("EditRefreshGalleryImages"), plain(&Window1::_EditRefreshGalleryImages_Action)},
            {QStringLiteral("EditDeleteAllSavedImages"), plain(&Window1::_EditDeleteAllSavedImages_Action)},
            {QStringLiteral("EditClearImage"), plain(&Window1::_EditClearImage_Action)},
            {QStringLiteral("EditPreviousMode"), withIndex(&Window1::_EditPreviousMode_Action)},
            {QStringLiteral("EditNextMode"), withIndex(&Window1::_EditNextMode_Action)},
            {QStringLiteral("EditPreviousModeAll"), plain(&Window1::_EditPreviousModeAll_Action)},
            {QStringLiteral("EditNextModeAll"), plain(&Window1::_EditNextModeAll_Action)},
            {QStringLiteral("EditStartImageReceive"), plain(&Window1::_EditStartImageReceive_Action)},
            {QStringLiteral("EditAbortImageReceive"), plain(&Window1::_EditAbortImageReceive_Action)},
            {QStringLiteral("EditAutoSwitchToFromGallery"),
             plain(&Window1::_EditAutoSwitchToFromGallery_Action)},
        },
        [this] { Event_EnableMenuItems(); });
}

void Window1::Event_EnableMenuItems() {
    menus::MainWindowMenuState state;
    state.frontTab = TabPanel1->currentIndex();
    state.editorObjectSelected = station_->editor().hasEditingPic();
    state.clipboardHasPicture = menus::clipboardHasPicture();
    state.galleryLoaderDone = station_->images().galleryLoaderDone();
    menus::enableMainWindowItems(App::instance()->mainMenuBar(), state);
}

// ---- Menu handlers: each reaches the subsystem that owns the action.

bool Window1::_FileSetImageSaveDirectory_Action() {
    station_->images()._FileSetImageSaveDirectory_Action();
    return true;
}
bool Window1::_FileSetGalleryDirectory_Action() {
    station_->images()._FileSetGalleryDirectory_Action();
    return true;
}
bool Window1::_FileSetCategoriesDirectory_Action() {
    station_->images()._FileSetCategoriesDirectory_Action();
    return true;
}
bool Window1::_FileArchiveSavedImages_Action() {
    station_->images()._FileArchiveSavedImages_Action();
    return true;
}
bool Window1::_FileSetTransmitImageDirectory_Action() {
    station_->images()._FileSetTransmitImageDirectory_Action();
    return true;
}
bool Window1::_FileDecodeAudioFile_Action() {
    return station_->receive()._FileDecodeAudioFile_Action();
}
bool Window1::_FileDecodeAudioFileWithAutoStart_Action() {
    return station_->receive()._FileDecodeAudioFileWithAutoStart_Action();
}
bool Window1::_FileSaveReceivedImage_Action() {
    return station_->images()._FileSaveReceivedImage_Action();
}
bool Window1::_FileLoadTransmitImage_Action() {
    station_->transmit()._FileLoadTransmitImage_Action();
    return true;
}
bool Window1::_FileSaveTransmitWAVEFile_Action() {
    station_->transmit()._FileSaveTransmitWAVEFile_Action();
    return true;
}
bool Window1::_EditCut_Action() {
    station_->editor()._EditCut_Action();
    return true;
}
bool Window1::_EditCopyImage_Action() {
    return station_->images()._EditCopyImage_Action();
}
bool Window1::_EditPasteImageToTransmitBuffer_Action() {
    station_->transmit()._EditPasteImageToTransmitBuffer_Action();
    return true;
}
bool Window1::_EditUploadImageToImgur_Action() {
    station_->net()._EditUploadImageToImgur_Action();
    return true;
}
bool Window1::_EditRefreshGalleryImages_Action() {
    station_->images()._EditRefreshGalleryImages_Action();
    return true;
}
bool Window1::_EditDeleteAllSavedImages_Action() {
    station_->images()._EditDeleteAllSavedImages_Action();
    return true;
}
bool Window1::_EditClearImage_Action() {
    return station_->images()._EditClearImage_Action();
}
// Stepping the receive mode over the modes to detect, or over all modes. The index is the item's
// (0) and is not used.
bool Window1::_EditPreviousMode_Action(std::int64_t index) {
    return station_->receive()._EditPreviousMode_Action(index);
}
bool Window1::_EditNextMode_Action(std::int64_t index) {
    return station_->receive()._EditNextMode_Action(index);
}
bool Window1::_EditPreviousModeAll_Action() {
    return station_->receive()._EditPreviousModeAll_Action();
}
bool Window1::_EditNextModeAll_Action() {
    return station_->receive()._EditNextModeAll_Action();
}
bool Window1::_EditStartImageReceive_Action() {
    return station_->receive()._EditStartImageReceive_Action();
}
bool Window1::_EditAbortImageReceive_Action() {
    return station_->receive()._EditAbortImageReceive_Action();
}
bool Window1::_EditAutoSwitchToFromGallery_Action() {
    const bool on = station_->images()._EditAutoSwitchToFromGallery_Action();
    if (QAction* item = App::instance()->mainMenuBar().item(QStringLiteral("EditAutoSwitchToFromGallery"))) {
        item->setChecked(on);
    }
    return true;
}

// ---- Keys

bool Window1::event(QEvent* event) {
    // Tab moves the focus while a control has it; with none in focus it reaches the window, and
    // the editor's objects take it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            guard::run(QStringLiteral("in the main window's KeyDown"),
                       [this] { Event_KeyDown(QStringLiteral("\t")); });
            return true;
        }
    }
    return StationWindow<QMainWindow>::event(event);
}

void Window1::keyPressEvent(QKeyEvent* event) {
    // Keys without a character (arrows, modifiers alone) carry nothing to type.
    if (event->text().isEmpty()) {
        StationWindow<QMainWindow>::keyPressEvent(event);
        return;
    }
    if (guard::run<bool>(QStringLiteral("in the main window's KeyDown"), false,
                         [&] { return Event_KeyDown(event->text()); })) {
        event->accept();
    }
}

bool Window1::Event_KeyDown(const QString& key) {
    station_->editor().keyNoControlTook(key);
    return true;
}

// ---- The frame, kept in the settings (and never applied)

void Window1::storeFrame() {
    App* app = App::instance();
    if (app == nullptr) {
        return;
    }
    app->prefsPositionMainTop = geometry().top();
    app->prefsPositionMainLeft = geometry().left();
    app->prefsPositionMainWidth = width();
    app->prefsPositionMainHeight = height();
}

void Window1::Event_Moved() {
    storeFrame();
}

void Window1::Event_Resized() {
    storeFrame();
}

void Window1::moveEvent(QMoveEvent* event) {
    StationWindow<QMainWindow>::moveEvent(event);
    Event_Moved();
}

void Window1::resizeEvent(QResizeEvent* event) {
    StationWindow<QMainWindow>::resizeEvent(event);
    Event_Resized();
}

// ---- Closing

bool Window1::Event_CancelClose(bool) {
    storeFrame();
    station_->close();

    // A closed window polls no more while it waits for its deletion.
    Timer1->stop();
    TimerFtp->stop();
    return false;
}
