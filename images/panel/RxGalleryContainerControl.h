// The received-image gallery view on the "Rx Gallery" page. This is its shell as the main window
// lays it out: the settings the layout gives it, an empty area, the file it displays and its pair of
// image-file methods. The gallery work fills in the thumbnails, the loader and the list.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class RxGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int contextualRow MEMBER contextualRow)
    Q_PROPERTY(QString theTitle MEMBER theTitle)
    Q_PROPERTY(int picToCheckIfExists MEMBER picToCheckIfExists)
public:
    explicit RxGalleryContainerControl(QWidget* parent = nullptr);

    int contextualRow = 0;
    QString theTitle;
    int picToCheckIfExists = 0;

    // The file of the picture this view opened last.
    std::optional<QFileInfo> imageFileToDisplay;

    // The picture in the file, or none; a picture opened makes its file imageFileToDisplay (with a
    // line in the diagnostic log). A file that exists but cannot be read gives none, as the list's
    // clicks and the context menu offer no better answer than skipping it.
    std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file);
    // The gallery thumbnail of a picture; none for a picture without pixels.
    std::optional<QImage> CreateThumbnail(const QImage& picture, const QString& fileName) const;

    // Appends a newly saved image to the received gallery. The gallery list work fills it in; until
    // then the gallery does not take new images.
    void AddNewFile(const QFileInfo& file);
};
