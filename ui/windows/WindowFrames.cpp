/*
 * Builds the two window bases and the list box that the auxiliary windows share. Each constructor
 * makes an AnchoredArea of the design size and sets the title, flags or menu bar, and size limits;
 * derived windows then place their controls through content().
 */
#include "WindowFrames.h"

#include "ui/menus/MainMenuBar.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QTreeWidget>

namespace {
constexpr QSize kMinimumSize(64, 64);
constexpr QSize kMaximumSize(32000, 32000);
} // namespace

MenuBarWindow::MenuBarWindow(const QString& title, QSize contentSize, MainMenuBar& menuBar, QWidget* parent)
    : StationWindow<QMainWindow>(parent), content_(new AnchoredArea(contentSize)), menuBar_(menuBar) {
    setWindowTitle(title);
    setCentralWidget(content_);
    // The bar is attached before the resize because its height is part of the window's: content of
    // 416 x 400 under a bar 22 high makes a window of 416 x 422.
    const int barHeight = menuBar_.attachTo(this)->sizeHint().height();
    setMinimumSize(kMinimumSize);
    setMaximumSize(kMaximumSize);
    // The design size is the content's; the menu bar sits above it, inside the window.
    resize(contentSize.width(), contentSize.height() + barHeight);
}

SmallWindow::SmallWindow(const QString& title, QSize contentSize, Frame frame, QWidget* parent)
    : StationWindow<QDialog>(parent), content_(new AnchoredArea(contentSize, this)) {
    setWindowTitle(title);
    setSizeGripEnabled(false);
    if (frame == Frame::FixedCloseOnly) {
        // CustomizeWindowHint drops the default title bar buttons, so only those named here
        // remain.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(contentSize);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMinMaxButtonsHint);
        setMinimumSize(kMinimumSize);
        setMaximumSize(kMaximumSize);
        resize(contentSize);
    }
}

// The list is made without a parent; the caller must place it in a widget, which then owns it, or
// delete it.
QTreeWidget* makeListBox(const QString& name, int columns, bool header) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setHeaderHidden(!header);
    list->setRootIsDecorated(false);
    list->setFrameShape(QFrame::StyledPanel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->header()->setSectionsMovable(false);
    return list;
}

void paintCellsBlack(QTreeWidget* list) {
    // palette() gives a read-only palette, so a copy is changed and set back. AlternateBase is
    // included so that alternating rows would be black too.
    QPalette colours = list->palette();
    colours.setColor(QPalette::Base, QColor(0, 0, 0));
    colours.setColor(QPalette::AlternateBase, QColor(0, 0, 0));
    list->setPalette(colours);
}
