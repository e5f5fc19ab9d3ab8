#include "ImageHandlers.h"

#include "app/App.h"
#include "images/controls/ReceivedImageControl.h"
#include "images/controls/SaveControl.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/widgets/RxGalleryContainerControl.h"

#include <QAction>

namespace {
constexpr int kReceivePage = 0;
// Ticks of the 250 ms poll before "Rx Gallery" comes forward after a reception ends.
constexpr std::int64_t kGallerySwitchTicks = 12;
} // namespace

// The controls the parts drive are made after this object (the window makes its handler objects
// first); the parts reach them only when a handler runs.
ImageHandlers::ImageHandlers(Window1& window)
    : WindowHandlers(window), save_(std::make_unique<images::SaveControl>(window)),
      receivedImage_(std::make_unique<images::ReceivedImageControl>(window)) {}

ImageHandlers::~ImageHandlers() = default;

void ImageHandlers::AutoSaveCheckBox_Action() {
    save_->AutoSaveCheckBox_Action();
}
void ImageHandlers::SaveImagePushButton_Action() {
    SaveCurrentSstvImageWithTimestampFilename(images::SaveTrigger::Manual);
}
void ImageHandlers::SstvImageCanvas_Paint(QPainter& g, const QRegion&) {
    receivedImage_->paint(g);
}
bool ImageHandlers::SstvImageCanvas_MouseDown(int x, int y) {
    return receivedImage_->mouseDown(x, y);
}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_Open() {
    save_->AddTimestampedInfoSavedImagesCheckBox_Open();
}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_Action() {
    save_->AddTimestampedInfoSavedImagesCheckBox_Action();
}
void ImageHandlers::RxGalleryContainerControl1_Open() {}
void ImageHandlers::PushButtonCopyImage_Action() {
    receivedImage_->copy();
}
void ImageHandlers::JpegQualityTextField_TextChange() {
    save_->JpegQualityTextField_TextChange();
}
void ImageHandlers::SaveFormatPopupMenu_Change() {
    save_->SaveFormatPopupMenu_Change();
}
void ImageHandlers::PushButtonClear_Action() {
    receivedImage_->clear();
}

bool ImageHandlers::_FileSaveReceivedImage_Action() {
    ControlValue::push(window.SaveImagePushButton);
    return true;
}
bool ImageHandlers::_EditCopyImage_Action() {
    receivedImage_->copy();
    return true;
}
bool ImageHandlers::_EditClearImage_Action() {
    receivedImage_->clear();
    return true;
}

images::SaveOutcome ImageHandlers::SaveCurrentSstvImageWithTimestampFilename(images::SaveTrigger trigger) {
    return save_->SaveCurrentSstvImageWithTimestampFilename(trigger);
}
images::SaveOutcome ImageHandlers::SaveCurrentSstvImage(const QFileInfo& file,
                                                        const QString& informationText) {
    return save_->SaveCurrentSstvImage(file, informationText);
}
images::SaveOutcome ImageHandlers::SavePicture(const QImage& picture, const QFileInfo& file) {
    return save_->SavePicture(picture, file);
}

void ImageHandlers::AutoSwitchGalleryReceive(std::int64_t kind) {
    if (kind == 1) {
        if (autoSwitchGalleryReceiveFlag) {
            window.TabPanel1->setCurrentIndex(kReceivePage);
        }
        autoSwitchGalleryReceiveFlag = false;
    } else if (kind == 2) {
        // A countdown already running starts again.
        window.autoSwitchGalleryReceiveTimer = kGallerySwitchTicks;
    }
}

std::optional<QFileInfo> ImageHandlers::RxGalleryImageFileToDisplay() const {
    return window.RxGalleryContainerControl1->imageFileToDisplay;
}

// Until the received images and galleries work fills these in, there are no categories, the
// gallery has no loader and the folder and gallery menu items do nothing.
void ImageHandlers::CreateCategoryMenuItems() {}
std::optional<bool> ImageHandlers::galleryLoaderDone() const {
    return std::nullopt;
}
void ImageHandlers::_FileSetImageSaveDirectory_Action() {}
void ImageHandlers::_FileSetGalleryDirectory_Action() {}
void ImageHandlers::_FileSetCategoriesDirectory_Action() {}
void ImageHandlers::_FileArchiveSavedImages_Action() {}
void ImageHandlers::_FileSetTransmitImageDirectory_Action() {}
void ImageHandlers::_EditRefreshGalleryImages_Action() {}
void ImageHandlers::_EditDeleteAllSavedImages_Action() {}
// A countdown already running is left to run.
void ImageHandlers::_EditAutoSwitchToFromGallery_Action() {
    App& app = *App::instance();
    app.prefsAutoSwitchGalleryReceive = !app.prefsAutoSwitchGalleryReceive;
    if (QAction* item = app.mainMenuBar().item(QStringLiteral("EditAutoSwitchToFromGallery"))) {
        item->setChecked(app.prefsAutoSwitchGalleryReceive);
    }
}
