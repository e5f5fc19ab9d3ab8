// The transmit-image gallery on the "TX Gallery" page: the transmit-image folder's pictures as a
// grid of thumbnails, four to a row (Listbox1), kept in step with the folder every second (Timer1).
// A click selects a picture, which is framed in red; the context menu makes the selected picture
// the image to transmit or the editor's background, which read it whole from its file then. The folder is read on a
// worker (TransmitGalleryScan); the grid takes its pictures as they come.
#pragma once

#include "common/ImagesSettings.h"
#include "images/TransmitGallery.h"
#include "images/TransmitGalleryScan.h"

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class QAction;
class QMenu;
class QTableView;
class QTimer;

namespace images {
class GalleryRows;
class TransmitGalleryNeighbours;
} // namespace images

class TXGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int selectedImageNumber READ selectedImageNumber WRITE setSelectedImageNumber)
    Q_PROPERTY(int contextualRow MEMBER contextualRow)
public:
    explicit TXGalleryContainerControl(QWidget* parent = nullptr);

    // The settings whose transmit-image folder it shows, and where its pictures go; the list opens
    // then. Until then the timer finds nothing to show.
    void attach(const ImagesSettings& settings, images::TransmitGalleryNeighbours& neighbours);

    QTableView* Listbox1;
    QTimer* Timer1; // the folder scan, every second

    // The pictures, their thumbnails and the selection.
    const images::TransmitGallery& pictures() const { return gallery_; }
    int selectedImageNumber() const { return gallery_.selectedImageNumber(); }
    void setSelectedImageNumber(int number) { gallery_.selectImageNumber(number); }
    // Kept as the layout gives it; the grid's menu acts on the selected picture, not on a row.
    int contextualRow = 0;

    // ---- Handlers
    void Listbox1_Open();
    void Timer1_Action();
    void Listbox1_CellClick(int row, int column);
    // No menu while no picture is selected.
    bool Listbox1_ConstructContextualMenu(QMenu& base, int x, int y);
    // True for the two items (and for any choice while nothing is selected), false otherwise.
    bool Listbox1_ContextualMenuAction(QAction& item);
    // Starts one synchronisation of the pictures and rows with the folder, unless one runs; a file
    // found unreadable is named in the diagnostic log once while it stays.
    void UpdateListBox();
    // Whether a synchronisation is still reading the folder.
    bool scanning() const { return scan_.running(); }

    // The picture in the file, or none; a file that exists but cannot be read is named in the
    // diagnostic log with the reason, and gives none.
    std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file);
    // The gallery thumbnail of a picture; none for a picture without pixels.
    std::optional<QImage> CreateThumbnail(const QImage& picture, const QString& fileName) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportUnreadable(const QString& reason);
    void takeBatch(const images::TransmitScanBatch& batch);
    void syncRows();

    images::TransmitGallery gallery_;
    images::GalleryRows* rows_;
    const ImagesSettings* settings_ = nullptr;
    images::TransmitGalleryNeighbours* neighbours_ = nullptr;
    images::TransmitGalleryScan scan_;
};
