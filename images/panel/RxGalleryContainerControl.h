// The received gallery view: a column of thumbnail rows (Listbox1) beside a preview of the chosen
// picture (Canvas1). One sits on the main window's "Rx Gallery" page, one fills the gallery window;
// both show the one gallery list, each with its own rows, selection, preview, title and sweep.
//
// Its rows follow the list at the row sync (Timer1, every second; at once while its rows do not fill
// its screen, so a first load shows without delay); Timer3 sweeps out pictures whose files have gone. A
// row is shown on click and on change of the selection, and the preview drags out as its file.
//
// The preview is read off the window's thread, only as large as it is drawn (an 8192 x 8192 picture
// read whole held the window for seconds and a quarter of a gigabyte): a row shown later supersedes
// a reading still under way, which stops at its next row. Until the new picture arrives the former
// one stays, for a moment only, so that stepping through small pictures shows no blank between them.
//
// Its rows' context menu and keys are RxGalleryRowsControl's, which it owns.
#pragma once

#include "common/ImagesSettings.h"
#include "common/PictureLoader.h"
#include "images/gallery/GalleryList.h"
#include "images/gallery/LoadGalleryPicsThread.h"
#include "images/panel/RxGalleryRowsControl.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <stop_token>

class Canvas;
class QListView;
class QPainter;
class QRegion;
class QTimer;

namespace images {
class GalleryNeighbours;
class GalleryRows;
} // namespace images

class RxGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int contextualRow READ contextualRow)
    Q_PROPERTY(QString theTitle MEMBER theTitle)
    Q_PROPERTY(int picToCheckIfExists MEMBER picToCheckIfExists)
public:
    explicit RxGalleryContainerControl(QWidget* parent = nullptr);
    // A running load that this view started is stopped and its worker joined.
    ~RxGalleryContainerControl() override;

    // The gallery list this view shows, the settings its loads and menus read, and its neighbours.
    // Until then the view shows no rows, starts no load and offers no menu.
    void attach(images::GalleryList& gallery, const ImagesSettings& settings,
                images::GalleryNeighbours& neighbours);

    // Laid out at 858 x 508; grown, the list keeps its width and the preview takes the rest.
    QListView* Listbox1;
    Canvas* Canvas1;
    QTimer* Timer1; // row sync and title, every second
    QTimer* Timer3; // sweep of vanished files, every 100 ms

    QString theTitle;
    int picToCheckIfExists = 0;
    // The picture of the row shown as the preview draws it: no larger than its drawn size (a smaller
    // picture whole); none when its file did not open or no row is selected. Its size in its file;
    // and the file of the picture this view opened last: the shown row's, or a newly saved picture's.
    std::optional<QImage> imageToDisplay;
    QSize imageSizeToDisplay;
    std::optional<QFileInfo> imageFileToDisplay;
    // How long the former picture stays while the preview of a newly shown row is read.
    static constexpr int kFormerPreviewMs = 100;
    // The last load this view started.
    std::unique_ptr<images::LoadGalleryPicsThread> loadPicsThread;

    // ---- Handlers
    void Listbox1_CellClick(int row);
    // Shows the selected row; with no row selected the preview, the title's picture and the
    // displayed file are cleared.
    void Listbox1_Change();
    void Canvas1_Paint(QPainter& g, const QRegion& areas);
    // Starts dragging the shown picture's file out (with Alt, a copy of it); false when there is
    // no picture or file, or the copy failed.
    bool Canvas1_MouseDown(int x, int y);
    void Timer1_Action();
    void Timer3_Action();

    // Whether the picture of the row last shown is still being read for the preview.
    bool previewPending() const { return !previewLoader_.idle(); }

    // The rows' context menu and keys.
    images::RxGalleryRowsControl& rowsControl() { return rowsControl_; }
    // The row the last context menu was built for.
    int contextualRow() const { return rowsControl_.contextualRow; }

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
    // Brings the rows to the list's length and shows what is selected then: nothing once the list
    // is empty.
    void clearShown();
    // Appends a newly saved picture to the gallery and one row to this view; its file becomes the
    // displayed file, the preview stays. A file that does not open adds nothing.
    void AddNewFile(const QFileInfo& file);

    // The file a drag of the preview carries: the displayed file, or with copy a copy of it in the
    // program's private temporary folder (an older copy replaced); none when that copy fails.
    std::optional<QFileInfo> dragFile(bool copy);

    // The selected row, or -1; the file that row showed (empty when none).
    int selectedRow() const;
    const QString& selectedFile() const { return selectedFile_; }
    // Selects the row and scrolls to it, which shows its picture; no row selected when out of range.
    void selectRow(int row);
    // Removes the entry of row r from the list and from this view's rows, then selects the row
    // that followed it (else the last row), which shows its picture.
    void removeRow(int r);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeParts();
    // Shows row r: opens its file into the preview and titles it; a row outside the list changes
    // nothing.
    void showRow(int row);
    // No picture, no displayed file, the title for no row.
    void showNothing();
    // Reads the file's picture for the preview on the loader's worker, at the preview's size now;
    // an earlier reading stops.
    void requestPreview(const QFileInfo& file);
    // The preview read for that file arrives (or the reason there is none).
    void previewArrived(const QString& path, const pictures::LoadedPicture<pictures::ScaledPicture>& loaded);
    // The preview's size in the screen's pixels.
    QSize previewPixels() const;
    // The title for the row of that file, with the shown picture's size.
    void titleShownFile(const QString& path);
    // After the list changed under the rows: shows the selected row unless it still shows the
    // picture it showed, or nothing when no row is selected.
    void followSelection();
    // Brings the rows to the gallery list's length: new rows at the end, surplus rows from the top.
    void syncRows();

    QPointer<images::GalleryList> gallery_;
    const ImagesSettings* settings_ = nullptr;
    images::GalleryNeighbours* neighbours_ = nullptr;
    images::GalleryRows* rows_;
    QString selectedFile_; // the file the selected row shows or is reading
    pictures::PictureLoader previewLoader_{pictures::PictureLoader::Newer::Supersedes};
    std::stop_source previewStop_;             // stops the preview's reading under way
    QTimer* formerPreview_;                    // ends the former picture's stay
    images::RxGalleryRowsControl rowsControl_; // made last: it wires the list made before it
};
