// The transmit gallery's pictures: every PNG and JPEG picture of the transmit-image folder with its
// thumbnail and its full picture, kept in step with the folder once a second, and the selected one.
// Entry i of the four lists is picture number i, shown in row i / 4, column i % 4 of the grid.
//
// Entries are known by their file's path, so after the folder setting changes every picture of the
// old folder goes, even one whose name the new folder has too; a picture handed on is always one
// of the folder shown. A file that exists but cannot be read is reported once while it stays in the
// folder, not at every scan.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace images {

class TransmitGallery {
public:
    // Pictures per grid row.
    static constexpr int kColumns = 4;

    QStringList txImageNames;
    QList<QFileInfo> txImageFiles;
    QList<QImage> txImageThumbnails;
    QList<QImage> txImages; // the full pictures, handed on as they are (not copies)
    int selectedImageNumber = -1;

    struct Unreadable {
        QFileInfo file;
        QString reason;
    };

    // One synchronisation with the folder at the stored path: new pictures appended in name order,
    // entries whose files have left removed. A setting that names no folder changes nothing. The
    // result lists the files newly found unreadable, each once while it stays in the folder.
    QList<Unreadable> UpdateListBox(const QString& prefsTransmitImageDirectory);

    qsizetype count() const { return txImages.size(); }
    // Grid rows for the pictures: ceiling(count / 4).
    int rowCount() const;
    // The picture number of a cell: column + row x 4.
    static int imageNumberAt(int row, int column) { return column + row * kColumns; }

    // A click on a cell: it selects the picture there, or nothing (-1) past the last one.
    void clickCell(int row, int column);
    // The selected picture; none without a selection or when the number lies past the last
    // picture (pictures before it were removed).
    std::optional<QImage> selectedImage() const;

private:
    void removeAt(qsizetype i);

    QSet<QString> reported_; // unreadable files already reported, while they stay
};

} // namespace images
