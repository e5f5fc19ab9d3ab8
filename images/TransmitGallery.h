// The transmit gallery's pictures: every PNG and JPEG picture of the transmit-image folder with its
// thumbnail, kept in step with the folder, and the selected one. Entry i is picture number i, shown in
// row i / 4, column i % 4 of the grid.
//
// Only thumbnails are kept, as JPEG bytes like the received gallery's: a folder of thousands of
// pictures or of camera photos takes some tens of megabytes, not gigabytes. The full picture is read
// from its file when it is handed on. The folder is read on a worker (TransmitGalleryScan), which
// hands its findings here in batches.
//
// Entries are known by their file's path, and so is the selection: after the folder setting changes
// every picture of the old folder goes, even one whose name the new folder has too, and a selection
// whose picture has gone is no selection. The frame and the menu never reach a picture the user did
// not click.
#pragma once

#include "images/gallery/GalleryEntry.h"
#include "images/gallery/ThumbnailCache.h"

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace images {

struct TransmitGalleryEntry {
    GalleryEntry entry;
    quint64 serial = 0; // tells the decoded thumbnails apart while entries come and go
};

// What a scan of the folder found since its last batch.
struct TransmitScanBatch {
    QString folder;                    // the folder scanned, as its setting named it
    QList<GalleryEntry> found;         // pictures not listed when the scan began, in name order
    QList<QPair<QFileInfo, QString>> unreadable; // files that exist but cannot be read, and why
    bool last = false;                 // the scan has ended: present holds every entry of the folder
    QSet<QString> present;             // with last: the paths of the folder's entries
};

class TransmitGallery {
public:
    // Pictures per grid row.
    static constexpr int kColumns = 4;
    // Thumbnails kept decoded for painting: a few screens of cells.
    static constexpr qsizetype kDecodedThumbnails = 64;

    TransmitGallery() : decoded_(kDecodedThumbnails) {}

    qsizetype count() const { return entries_.size(); }
    const QString& txImageName(qsizetype i) const { return entries_.at(i).entry.name; }
    const QFileInfo& txImageFile(qsizetype i) const { return entries_.at(i).entry.file; }
    QSize thumbnailSize(qsizetype i) const { return entries_.at(i).entry.thumbnail.size; }
    QStringList txImageNames() const;
    // The paths listed now.
    QSet<QString> listedPaths() const;

    // The thumbnail's pixels for painting; a null image outside the list.
    QImage thumbnail(qsizetype i);

    // Takes a scan's batch: its pictures not yet listed are appended; a last batch removes the
    // entries whose files the folder no longer holds. A batch of another folder than the one the
    // setting names now is dropped. The files newly found unreadable, each once while it stays.
    QList<QPair<QFileInfo, QString>> take(const TransmitScanBatch& batch, const QString& prefsTransmitImageDirectory);

    // Grid rows for the pictures: ceiling(count / 4).
    int rowCount() const;
    // The picture number of a cell: column + row x 4.
    static int imageNumberAt(int row, int column) { return column + row * kColumns; }

    // A click on a cell: it selects the picture there, or nothing past the last one.
    void clickCell(int row, int column);
    // The selected picture's number, or -1.
    int selectedImageNumber() const;
    // Selects picture number n; anything else selects nothing.
    void selectImageNumber(int number);
    // The selected picture's file; none without a selection.
    std::optional<QFileInfo> selectedFile() const;

private:
    void removeAt(qsizetype i);

    QList<TransmitGalleryEntry> entries_;
    quint64 nextSerial_ = 0;
    QString selectedPath_;
    ThumbnailCache decoded_;
    QSet<QString> reported_; // unreadable files already reported, while they stay
};

} // namespace images
