// The transmit-image gallery view on the "TX Gallery" page. This is its shell as the main window
// lays it out: the settings the layout gives it, an empty area and its pair of image-file methods.
// The gallery work fills in the folder scan and the thumbnails (and moves this class into images/).
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class TXGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int selectedImageNumber MEMBER selectedImageNumber)
    Q_PROPERTY(int contextualRow MEMBER contextualRow)
public:
    explicit TXGalleryContainerControl(QWidget* parent = nullptr);

    int selectedImageNumber = 0;
    int contextualRow = 0;

    // The picture in the file, or none; a file that exists but cannot be read is shown as "oops",
    // with the reason, and gives none.
    std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file);
    // The gallery thumbnail of a picture; none for a picture without pixels.
    std::optional<QImage> CreateThumbnail(const QImage& picture, const QString& fileName) const;
};
