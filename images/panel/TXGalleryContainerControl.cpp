/*
 * Shows the transmit-image folder as a grid of thumbnails and hands the selected picture to the
 * transmit side or the editor. Each timer tick may start a scan, whose batches update gallery_;
 * syncRows then brings the table to the matching number of rows and repaints it. The cell delegate
 * draws straight from gallery_, which also holds the selection that clicks change and the context
 * menu acts on. No scan starts until attach has supplied the settings.
 */
#include "TXGalleryContainerControl.h"

#include "common/DiagnosticLog.h"
#include "common/Guard.h"
#include "images/gallery/ImageFiles.h"
#include "images/TransmitGalleryNeighbours.h"
#include "images/panel/GalleryRows.h"
#include "widgets/EventWiring.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace {

// Rows as tall, and thumbnails as far in, as the received gallery's.
constexpr int kRowHeight = images::ThumbnailRowDelegate::kRowHeight;
constexpr int kInset = images::ThumbnailRowDelegate::kInset;
constexpr int kFrameWidth = 3;
constexpr int kMakeTransmitImage = 3;
constexpr int kMakeEditorBackground = 4;

// Paints a cell: white, the picture's thumbnail at (10, 10), and the red frame around the selected
// picture. Nothing of the list's own (no selection highlight, no stripes, no text).
class TransmitCellDelegate final : public QStyledItemDelegate {
public:
    TransmitCellDelegate(images::TransmitGallery& gallery, QObject* parent)
        : QStyledItemDelegate(parent), gallery_(gallery) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        // Keeps a thumbnail or frame larger than the cell from spilling into its neighbours. The
        // clip, pen and brush are undone by the restore at the end, so they do not carry over to
        // the next cell.
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, Qt::white);
        const int number = images::TransmitGallery::imageNumberAt(index.row(), index.column());
        // The last row can have more cells than pictures: 6 pictures need two rows of four, and
        // the last two cells stay white. An invalid index has row -1 and stays white as well.
        if (index.row() >= 0 && number < gallery_.count()) {
            painter->drawImage(option.rect.topLeft() + QPoint(kInset, kInset), gallery_.thumbnail(number));
            if (number == gallery_.selectedImageNumber()) {
                painter->setPen(QPen(QColor(255, 0, 0), kFrameWidth));
                painter->setBrush(Qt::NoBrush);
                // A pen 3 pixels wide is centred on its line, so starting at offset 1 puts the top
                // and left strokes on pixels 0 to 2, inside the cell.
                painter->drawRect(QRect(option.rect.topLeft() + QPoint(1, 1),
                                        QSize(option.rect.width() - 1, option.rect.height() - 1)));
            }
        }
        painter->restore();
    }

private:
    // Refers to the container's own gallery, so painting sees the current pictures and selection
    // without being told of changes.
    images::TransmitGallery& gallery_;
};

} // namespace

TXGalleryContainerControl::TXGalleryContainerControl(QWidget* parent)
    : QWidget(parent), Listbox1(new QTableView(this)), Timer1(new QTimer(this)),
      rows_(new images::GalleryRows(this, images::TransmitGallery::kColumns)) {
    setFocusPolicy(Qt::NoFocus);
    resize(300, 300);

    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setModel(rows_);
    // gallery_ is a member and so already constructed here, which lets the delegate keep a
    // reference to it.
    Listbox1->setItemDelegate(new TransmitCellDelegate(gallery_, Listbox1));
    Listbox1->horizontalHeader()->hide();
    Listbox1->verticalHeader()->hide();
    // No column widths set: the four columns share the width.
    Listbox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Listbox1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->setShowGrid(false);
    // Qt's own selection is switched off because the selected picture is a number kept in
    // gallery_.
    Listbox1->setSelectionMode(QAbstractItemView::NoSelection);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setDragEnabled(false);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Listbox1->setFrameShape(QFrame::StyledPanel);
    Listbox1->setGeometry(rect());
    connect(Listbox1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        guard::run(QStringLiteral("in TXGalleryContainerControl::Listbox1_CellClick"),
                   [&] { Listbox1_CellClick(index.row(), index.column()); });
    });
    Listbox1->viewport()->setObjectName(QStringLiteral("Listbox1Cells"));
    wire(Listbox1->viewport())
        .constructContextualMenu(*this, &TXGalleryContainerControl::Listbox1_ConstructContextualMenu)
        .contextualMenuAction(*this, &TXGalleryContainerControl::Listbox1_ContextualMenuAction);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        guard::run(QStringLiteral("in TXGalleryContainerControl::Timer1_Action"), [this] { Timer1_Action(); });
    });
    Timer1->start();
    // Connected before the first tick can start a scan, so no batch is missed.
    connect(&scan_, &images::TransmitGalleryScan::batchFound, this, [this](const images::TransmitScanBatch& batch) {
        guard::run(QStringLiteral("in TXGalleryContainerControl::UpdateListBox"), [&] { takeBatch(batch); });
    });
}

// Keeps addresses only, so both objects must outlive the control's use of them. It starts no scan
// itself; the running timer does so at its next tick.
void TXGalleryContainerControl::attach(const ImagesSettings& settings,
                                       images::TransmitGalleryNeighbours& neighbours) {
    settings_ = &settings;
    neighbours_ = &neighbours;
    Listbox1_Open();
}

void TXGalleryContainerControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Listbox1->setGeometry(rect()); // it fills the container whatever its size
}

void TXGalleryContainerControl::Listbox1_Open() {
    Listbox1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Since -1 is not the number of any cell's picture, the list opens with nothing framed.
    gallery_.selectImageNumber(-1);
}

void TXGalleryContainerControl::Timer1_Action() {
    UpdateListBox();
}

void TXGalleryContainerControl::UpdateListBox() {
    // One scan runs at a time: if reading the folder takes 3 seconds, the ticks in between return
    // here, and the first tick after it ends starts the next scan.
    if (settings_ == nullptr || scan_.running()) {
        return;
    }
    // The folder is read from the settings at each start, so a changed folder is picked up by the
    // next scan.
    scan_.start(settings_->prefsTransmitImageDirectory, gallery_.listedPaths());
}

void TXGalleryContainerControl::takeBatch(const images::TransmitScanBatch& batch) {
    if (settings_ == nullptr) {
        return;
    }
    // Has to come before syncRows, which takes the wanted number of rows from the updated gallery.
    // The folder passed is the one set now, which may no longer be the one the scan started with.
    const QList<QPair<QFileInfo, QString>> unreadable = gallery_.take(batch, settings_->prefsTransmitImageDirectory);
    syncRows();
    for (const auto& [file, reason] : unreadable) {
        reportUnreadable(QDir::toNativeSeparators(file.filePath()) + QStringLiteral(": ") + reason);
    }
}

// Only the number of rows matters, as the cells are drawn from gallery_; it makes no difference
// which rows go. With 3 rows and 5 wanted, two are appended; with 5 and 3 wanted, the first two
// are removed.
void TXGalleryContainerControl::syncRows() {
    const int wanted = gallery_.rowCount();
    const int rows = rows_->rowCount();
    if (rows < wanted) {
        rows_->appendRows(wanted - rows);
    } else if (rows > wanted) {
        rows_->removeFirstRows(rows - wanted);
    }
    // Needed even when the number of rows is unchanged: a sixth picture fills a free cell of the
    // second row without adding a row.
    Listbox1->viewport()->update();
}

void TXGalleryContainerControl::Listbox1_CellClick(int row, int column) {
    gallery_.clickCell(row, column);
    Listbox1->clearSelection();
    // Qt knows nothing of this selection, so the repaint is what takes the red frame off the old
    // cell and draws it on the new one.
    Listbox1->viewport()->update();
}

bool TXGalleryContainerControl::Listbox1_ConstructContextualMenu(QMenu& base, int, int) {
    if (!gallery_.selectedFile()) {
        return false;
    }
    base.addAction(QStringLiteral("Make transmit image"))->setData(kMakeTransmitImage);
    base.addAction(QStringLiteral("Make editor background image"))->setData(kMakeEditorBackground);
    return true;
}

bool TXGalleryContainerControl::Listbox1_ContextualMenuAction(QAction& item) {
    // An item without a number gives 0, which matches neither of the two.
    const int number = item.data().toInt();
    if (number != kMakeTransmitImage && number != kMakeEditorBackground) {
        return gallery_.selectedFile() ? false : true;
    }
    // The picture the user clicked, read whole from its file by the side it goes to.
    const std::optional<QFileInfo> file = gallery_.selectedFile();
    // The selection is read again here because a batch may have changed the gallery while the menu
    // was open.
    if (!file || neighbours_ == nullptr) {
        return true;
    }
    if (number == kMakeTransmitImage) {
        neighbours_->loadImageToTransmit(file->filePath());
    } else {
        neighbours_->loadEditorBackground(file->filePath());
    }
    return true;
}

std::optional<QImage> TXGalleryContainerControl::TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    try {
        // The namespace is needed: the bare name would call this method itself. An ImageReadError
        // becomes a log entry and an empty result, so callers have one outcome to test; other
        // exceptions pass through.
        return images::TryToOpenImageFile(file);
    } catch (const images::ImageReadError& error) {
        reportUnreadable(QString::fromStdString(error.what()));
        return std::nullopt;
    }
}

void TXGalleryContainerControl::reportUnreadable(const QString& reason) {
    // In the log, not a box: a folder of unreadable files raised one modal box per file at every
    // start, and the grid, which leaves the file out, says enough to the user.
    WriteToSyslogWindow(QStringLiteral("A picture in the transmit-image folder cannot be read and is not listed: ") +
                        reason);
}

std::optional<QImage> TXGalleryContainerControl::CreateThumbnail(const QImage& picture,
                                                                 const QString& fileName) const {
    // Qualified for the same reason, as the member has the same name as the function it calls.
    return images::CreateThumbnail(picture, fileName);
}
