#include "MenuEnabling.h"

#include "MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace menus {

void enableMainWindowItems(MainMenuBar& menus, const MainWindowMenuState& state) {
    menus.item(QStringLiteral("FileLoadTransmitImage"))->setEnabled(state.frontTab == kTransmitTab);
    menus.item(QStringLiteral("EditCut"))->setEnabled(state.editorObjectSelected);
    menus.item(QStringLiteral("EditPasteImageToTransmitBuffer"))->setEnabled(state.clipboardHasPicture);
    enableRefreshGalleryImages(menus, state.galleryLoaderDone);
}

void enableRefreshGalleryImages(MainMenuBar& menus, std::optional<bool> galleryLoaderDone) {
    if (galleryLoaderDone) {
        menus.item(QStringLiteral("EditRefreshGalleryImages"))->setEnabled(*galleryLoaderDone);
    }
}

bool clipboardHasPicture() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

} // namespace menus
