// The received-image gallery view on the "Rx Gallery" page. This is its shell as the main window
// lays it out: the settings the layout gives it and an empty area. The gallery work fills in the
// thumbnails, the loader and the file display (and moves this class into images/).
#pragma once

#include <QString>
#include <QWidget>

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
};
