/*
 * Writes enabled flags from a snapshot of program state straight onto menu items looked up by
 * name. It adjusts single items after the menu bar's general enabling pass, so it has to run after
 * that pass to have effect. Each name must exist in the item table, since item() gives nullptr for
 * any other and the result is used unchecked.
 */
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
    enableGalleryItems(menus, state.galleryLoaderDone, state.galleryBusy);
}

void enableGalleryItems(MainMenuBar& menus, std::optional<bool> galleryLoaderDone, bool galleryBusy) {
    if (galleryLoaderDone) {
        menus.item(QStringLiteral("EditRefreshGalleryImages"))->setEnabled(*galleryLoaderDone);
    }
    // This only switches the item off; while the gallery is idle, the state set by the general
    // pass stands.
    if (galleryBusy) {
        menus.item(QStringLiteral("EditDeleteAllSavedImages"))->setEnabled(false);
    }
}

bool clipboardHasPicture() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

} // namespace menus
