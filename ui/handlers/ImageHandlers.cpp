#include "ImageHandlers.h"

#include "ui/Window1.h"

void ImageHandlers::AutoSaveCheckBox_Action() {}
void ImageHandlers::AutoSaveCheckBox_MouseEnter() {
    showToolTipOf(window.AutoSaveCheckBox);
}
void ImageHandlers::AutoSaveCheckBox_MouseExit() {
    hideToolTip();
}
void ImageHandlers::SaveImagePushButton_Action() {}
void ImageHandlers::SaveImagePushButton_MouseEnter() {
    showToolTipOf(window.SaveImagePushButton);
}
void ImageHandlers::SaveImagePushButton_MouseExit() {
    hideToolTip();
}
void ImageHandlers::SstvImageCanvas_Paint(QPainter&, const QRegion&) {}
void ImageHandlers::SstvImageCanvas_MouseEnter() {
    showToolTipOf(window.SstvImageCanvas);
}
void ImageHandlers::SstvImageCanvas_MouseExit() {
    hideToolTip();
}
bool ImageHandlers::SstvImageCanvas_MouseDown(int, int) {
    return false;
}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_Open() {}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_Action() {}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_MouseEnter() {
    showToolTipOf(window.AddTimestampedInfoSavedImagesCheckBox);
}
void ImageHandlers::AddTimestampedInfoSavedImagesCheckBox_MouseExit() {
    hideToolTip();
}
void ImageHandlers::RxGalleryContainerControl1_Open() {}
void ImageHandlers::PushButtonCopyImage_Action() {}
void ImageHandlers::PushButtonCopyImage_MouseExit() {
    hideToolTip();
}
void ImageHandlers::PushButtonCopyImage_MouseEnter() {
    showToolTipOf(window.PushButtonCopyImage);
}
void ImageHandlers::JpegQualityTextField_TextChange() {}
void ImageHandlers::JpegQualityTextField_MouseEnter() {
    showToolTipOf(window.JpegQualityTextField);
}
void ImageHandlers::JpegQualityTextField_MouseExit() {
    hideToolTip();
}
void ImageHandlers::SaveFormatPopupMenu_Change() {}
void ImageHandlers::SaveFormatPopupMenu_MouseEnter() {
    showToolTipOf(window.SaveFormatPopupMenu);
}
void ImageHandlers::SaveFormatPopupMenu_MouseExit() {
    hideToolTip();
}
void ImageHandlers::PushButtonClear_MouseExit() {
    hideToolTip();
}
void ImageHandlers::PushButtonClear_MouseEnter() {
    showToolTipOf(window.PushButtonClear);
}
void ImageHandlers::PushButtonClear_Action() {}

// Until the received images and galleries work fills these in, nothing is saved, the pages do not
// switch by themselves and the gallery has no current picture.
void ImageHandlers::SaveCurrentSstvImageWithTimestampFilename() {}
void ImageHandlers::AutoSwitchGalleryReceive(std::int64_t) {}
std::optional<QFileInfo> ImageHandlers::RxGalleryImageFileToDisplay() const {
    return std::nullopt;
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
void ImageHandlers::_EditAutoSwitchToFromGallery_Action() {}
