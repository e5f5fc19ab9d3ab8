// The received gallery view's rows as the user acts on them: their context menu (copy the picture,
// move its file to the Trash, move or copy it into a category folder, the "Set Gallery Category"
// entries) and the keys Backspace, Delete, Home and End.
//
// The menu acts on the file of the row it was opened on, the keys on the file the selected row
// showed: each looks that file up in the list when it acts, so a reload or the sweep in between
// makes it do nothing rather than act on whatever picture took the row's place.
#pragma once

#include "common/ImagesSettings.h"
#include "common/PictureLoader.h"
#include "images/gallery/GalleryList.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class RxGalleryContainerControl;

namespace images {
class GalleryNeighbours;

// What a context menu item does, kept on the item when the menu is built.
struct GalleryMenuChoice {
    int number = 0;      // 3 copy, 4 trash, 1000 + i move to, 2000 + i copy to category i
    QString destination; // the category folder's native path, for a move or copy
};

class RxGalleryRowsControl {
public:
    // Connects the view's list (its keys, and the context menu of its rows area) to the handlers
    // below; the view must outlive it.
    explicit RxGalleryRowsControl(RxGalleryContainerControl& view);

    // The gallery list the rows show, the settings the menu reads, and the view's neighbours.
    // Until then the rows offer no menu.
    void attach(GalleryList& gallery, const ImagesSettings& settings, GalleryNeighbours& neighbours);

    // The row the last menu was built for (0 when it was built off the rows).
    int contextualRow = 0;

    // Builds the context menu for the row at (x, y) of the list's rows area: false, and no menu,
    // off the rows.
    bool Listbox1_ConstructContextualMenu(QMenu& base, int x, int y);
    // Runs a chosen item of that menu; always true.
    bool Listbox1_ContextualMenuAction(QAction& item);
    // Backspace and Delete trash the selected row's file, Home and End select the first and the
    // last row: true for these (consumed), false for every other key.
    bool Listbox1_KeyDown(const QString& key);

    // Whether a picture chosen with "Copy Image" is still being read for the clipboard.
    bool copying() const { return !copying_.idle(); }

private:
    // Trashes the file of the entry at that path now and removes its row; nothing when the list no
    // longer holds it, and the row stays, with a message, when the Trash refused it.
    void trashListedFile(const QString& path);
    void moveOrCopyListedFile(const QString& path, const GalleryMenuChoice& choice);
    // Reads the picture whole off the window's thread, then puts it on the clipboard; a later copy
    // supersedes one still being read. A file that gives none leaves the clipboard, with a message.
    void copyPictureOf(const QString& path);

    RxGalleryContainerControl& view_;
    QPointer<GalleryList> gallery_;
    const ImagesSettings* settings_ = nullptr;
    GalleryNeighbours* neighbours_ = nullptr;
    QString contextualFile_; // the file of the row the last menu was built for
    pictures::PictureLoader copying_{pictures::PictureLoader::Newer::Supersedes};
};

} // namespace images

Q_DECLARE_METATYPE(images::GalleryMenuChoice)
