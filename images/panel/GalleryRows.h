// The rows of one gallery view: a count of empty rows of its own (the view brings it to
// the gallery list's length at its row sync) and the painting of row i from entry i of the list.
// A list view with uniform rows asks only for the rows on screen, so ten thousand rows cost
// nothing until they scroll into view.
#pragma once

#include "images/gallery/GalleryList.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

namespace images {

class GalleryRows final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows of one cell each (a list), or of columns cells (a grid).
    explicit GalleryRows(QObject* parent = nullptr, int columns = 1);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Rows carry no data: the row is the index into the gallery list.
    QVariant data(const QModelIndex& index, int role) const override;

    // Adds rows at the end.
    void appendRows(int count);
    // Removes rows from the top.
    void removeFirstRows(int count);
    // Removes one row; nothing for a row outside.
    void removeOneRow(int row);

private:
    int columns_;
    int rows_ = 0;
};

// Paints a row's thumbnail at (10, 10) in its cell over the style's row background and selection;
// nothing for a row beyond the gallery list. Every row is rowHeight high.
class ThumbnailRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 148;
    static constexpr int kInset = 10;

    ThumbnailRowDelegate(GalleryList& gallery, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<GalleryList> gallery_;
};

} // namespace images
