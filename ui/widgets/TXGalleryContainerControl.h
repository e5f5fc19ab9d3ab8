// The transmit-image gallery view on the "TX Gallery" page. This is its shell as the main window
// lays it out: the settings the layout gives it and an empty area. The gallery work fills in the
// folder scan and the thumbnails (and moves this class into images/).
#pragma once

#include <QWidget>

class TXGalleryContainerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int selectedImageNumber MEMBER selectedImageNumber)
    Q_PROPERTY(int contextualRow MEMBER contextualRow)
public:
    explicit TXGalleryContainerControl(QWidget* parent = nullptr);

    int selectedImageNumber = 0;
    int contextualRow = 0;
};
