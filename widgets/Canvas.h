// A plain painted area of the main window. It draws nothing by itself: what it shows comes from
// the Paint handler wired to it, and its mouse and drop events go to the handlers wired to them.
// Transparent (no background of its own) and takes no focus.
#pragma once

#include <QWidget>

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
};
