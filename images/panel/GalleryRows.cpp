#include "images/panel/GalleryRows.h"

#include <QPainter>

namespace images {

int GalleryRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant GalleryRows::data(const QModelIndex&, int) const {
    return {};
}

void GalleryRows::appendRows(int count) {
    if (count <= 0) {
        return;
    }
    beginInsertRows(QModelIndex(), rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
}

void GalleryRows::removeFirstRows(int count) {
    count = std::min(count, rows_);
    if (count <= 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, count - 1);
    rows_ -= count;
    endRemoveRows();
}

ThumbnailRowDelegate::ThumbnailRowDelegate(GalleryList& gallery, QObject* parent)
    : QStyledItemDelegate(parent), gallery_(&gallery) {}

void ThumbnailRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!gallery_ || index.column() != 0 || index.row() < 0 || index.row() >= gallery_->count()) {
        return;
    }
    const QImage thumbnail = gallery_->thumbnail(index.row());
    if (thumbnail.isNull()) {
        return;
    }
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawImage(option.rect.topLeft() + QPoint(kInset, kInset), thumbnail);
    painter->restore();
}

QSize ThumbnailRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace images
