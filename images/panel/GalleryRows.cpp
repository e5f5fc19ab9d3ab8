/*
 * The model holds only a row count, and the delegate turns a row number into a picture by asking
 * the gallery list for the entry at that index. The two lengths can differ for a while, so
 * painting checks the row against the list itself.
 */
#include "images/panel/GalleryRows.h"

#include <QPainter>

namespace images {

GalleryRows::GalleryRows(QObject* parent, int columns) : QAbstractTableModel(parent), columns_(columns) {}

int GalleryRows::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : rows_;
}

int GalleryRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant GalleryRows::data(const QModelIndex&, int) const {
    return {};
}

void GalleryRows::appendRows(int count) {
    if (count <= 0) {
        return;
    }
    // Qt takes inclusive bounds: adding 3 rows to 5 announces 5 to 7. The count changes between
    // begin and end, so views never see it unannounced.
    beginInsertRows(QModelIndex(), rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
}

void GalleryRows::removeFirstRows(int count) {
    // Asking for more rows than there are empties the model.
    count = std::min(count, rows_);
    if (count <= 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, count - 1);
    rows_ -= count;
    endRemoveRows();
}

void GalleryRows::removeOneRow(int row) {
    if (row < 0 || row >= rows_) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
}

ThumbnailRowDelegate::ThumbnailRowDelegate(GalleryList& gallery, QObject* parent)
    : QStyledItemDelegate(parent), gallery_(&gallery) {}

void ThumbnailRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The pointer turns null once the gallery is destroyed.
    if (!gallery_ || index.column() != 0 || index.row() < 0 || index.row() >= gallery_->count()) {
        return;
    }
    const QImage thumbnail = gallery_->thumbnail(index.row());
    if (thumbnail.isNull()) {
        return;
    }
    // The clip keeps a large picture inside its own cell, and restoring the painter keeps that
    // clip from cutting off the cells painted next.
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawImage(option.rect.topLeft() + QPoint(kInset, kInset), thumbnail);
    painter->restore();
}

QSize ThumbnailRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace images
