// The received gallery view: a column of thumbnail rows (Listbox1) beside a preview of the chosen
// picture (Canvas1). One sits on the main window's "Rx Gallery" page, one fills the gallery window;
// both show the one gallery list, each with its own rows, selection, preview, title and sweep.
//
// Its rows follow the list at the row sync (Timer1, every second; at once while its rows do not fill
// its screen, so a first load shows without delay); Timer3 sweeps out pictures whose files have gone. A
// row is shown on click and on change of the selection, and the preview drags out as its file.
//
// Its rows carry a context menu (copy the picture, move its file to the Trash, move or copy it into
// a category folder, the "Set Gallery Category" entries) and take Backspace, Delete, Home and End.
// The menu acts on the file of the row it was opened on, the keys on the file the selected row
// showed: each looks that file up in the list when it acts, so a reload or the sweep in between
// makes it do nothing rather than act on whatever picture took the row's place.
#pragma once

#include "app/core/AppSettings.h"
#include "images/gallery/GalleryList.h"
#include "images/gallery/LoadGalleryPicsThread.h"

#include <QFileInfo>
#include <QImage>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class Canvas;
class QAction;
class QListView;
class QMenu;
class QPainter;
class QRegion;
class QTimer;

namespace images {
class GalleryNeighbours;
class GalleryRows;

// What a context menu item does, kept on the item when the menu is built.
struct GalleryMenuChoice {
    int number = 0;      // 3 copy, 4 trash, 1000 + i move to, 2000 + i copy to category i
    QString destination; // the category folder's native path, for a move or copy
};
} // namespace images

Q_DECLARE_METATYPE(images::GalleryMenuChoice)

class RxGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int contextualRow MEMBER contextualRow)
    Q_PROPERTY(QString theTitle MEMBER theTitle)
    Q_PROPERTY(int picToCheckIfExists MEMBER picToCheckIfExists)
public:
    explicit RxGalleryContainerControl(QWidget* parent = nullptr);
    // A running load that this view started is stopped and its worker joined.
    ~RxGalleryContainerControl() override;

    // The gallery list this view shows, the settings its loads and menus read, and its neighbours.
    // Until then the view shows no rows, starts no load and offers no menu.
    void attach(images::GalleryList& gallery, const AppSettings& settings, images::GalleryNeighbours& neighbours);

    // Laid out at 858 x 508; grown, the list keeps its width and the preview takes the rest.
    QListView* Listbox1;
    Canvas* Canvas1;
    QTimer* Timer1; // row sync and title, every second
    QTimer* Timer3; // sweep of vanished files, every 100 ms

    int contextualRow = 0;
    QString theTitle;
    int picToCheckIfExists = 0;
    // The picture of the row shown last (none when its file did not open), and the file of the
    // picture this view opened last.
    std::optional<QImage> imageToDisplay;
    std::optional<QFileInfo> imageFileToDisplay;
    // The last load this view started.
    std::unique_ptr<images::LoadGalleryPicsThread> loadPicsThread;

    // ---- Handlers
    void Listbox1_CellClick(int row);
    void Listbox1_Change();
    void Canvas1_Paint(QPainter& g, const QRegion& areas);
    // Starts dragging the shown picture's file out (with Alt, a copy of it); false when there is
    // no picture or file, or the copy failed.
    bool Canvas1_MouseDown(int x, int y);
    void Timer1_Action();
    void Timer3_Action();
    // Builds the context menu for the row at (x, y) of the list's rows area: false, and no menu,
    // off the rows.
    bool Listbox1_ConstructContextualMenu(QMenu& base, int x, int y);
    // Runs a chosen item of that menu; always true.
    bool Listbox1_ContextualMenuAction(QAction& item);
    // Backspace and Delete trash the selected row's file, Home and End select the first and the
    // last row: true for these (consumed), false for every other key.
    bool Listbox1_KeyDown(const QString& key);

    // The picture in the file, or none; a picture opened makes its file imageFileToDisplay (with a
    // line in the diagnostic log). A file that exists but cannot be read gives none, as the list's
    // clicks and the context menu offer no better answer than skipping it.
    std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file);
    // The gallery thumbnail of a picture; none for a picture without pixels.
    std::optional<QImage> CreateThumbnail(const QImage& picture, const QString& fileName) const;
    // Starts a load of the save folder; a load running on the list stops.
    void EnableNewFileChecking();
    // Starts a load of that folder; a load running on the list stops.
    void loadFolder(const QFileInfo& folder);
    // Whether the last load this view started is still running.
    bool loading() const;
    // "Set Gallery Directory" for this view alone (the gallery window's): refused while its own
    // load runs; the chosen folder is loaded.
    void SetGalleryDirectoryOfThisView();
    // Takes the preview's picture away and brings the rows down to the list's length.
    void clearShown();
    // Appends a newly saved picture to the gallery and one row to this view; its file becomes the
    // displayed file, the preview stays. A file that does not open adds nothing.
    void AddNewFile(const QFileInfo& file);

    // The file a drag of the preview carries: the displayed file, or with copy a copy of it in the
    // program's private temporary folder (an older copy replaced); none when that copy fails.
    std::optional<QFileInfo> dragFile(bool copy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeParts();
    // Shows row r: opens its file into the preview and titles it.
    void showRow(int row);
    // Brings the rows to the gallery list's length: new rows at the end, surplus rows from the top.
    void syncRows();
    int selectedRow() const;
    void selectRow(int row);
    // Removes the entry of row r from the list and from this view's rows, then selects the row
    // that followed it (else the last row), which shows its picture.
    void removeRow(int r);
    // Trashes the file of the entry at that path now and removes its row; nothing when the list no
    // longer holds it, and the row stays, with a message, when the Trash refused it.
    void trashListedFile(const QString& path);
    void moveOrCopyListedFile(const QString& path, const images::GalleryMenuChoice& choice);
    void copyPictureOf(const QString& path);

    QPointer<images::GalleryList> gallery_;
    const AppSettings* settings_ = nullptr;
    images::GalleryNeighbours* neighbours_ = nullptr;
    images::GalleryRows* rows_;
    QString contextualFile_; // the file of the row the last menu was built for
    QString selectedFile_;   // the file the selected row showed
};
