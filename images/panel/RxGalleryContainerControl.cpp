#include "RxGalleryContainerControl.h"

#include "common/DiagnosticLog.h"
#include "images/GalleryDialogs.h"
#include "images/gallery/ImageFiles.h"
#include "images/ReceivedImageView.h"
#include "images/gallery/GalleryPresentation.h"
#include "images/gallery/VanishedFileSweep.h"
#include "images/panel/GalleryNeighbours.h"
#include "images/panel/GalleryRows.h"
#include "widgets/Canvas.h"
#include "widgets/EventWiring.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <memory>

namespace {
constexpr int kListWidth = 220;
constexpr int kPreviewLeft = 218; // the preview covers the list's last 2 points
} // namespace

RxGalleryContainerControl::RxGalleryContainerControl(QWidget* parent)
    : QWidget(parent), Listbox1(new QListView(this)), Canvas1(new Canvas(this)), Timer1(new QTimer(this)),
      Timer3(new QTimer(this)), rows_(new images::GalleryRows(this)), formerPreview_(new QTimer(this)),
      rowsControl_(*this) {
    setFocusPolicy(Qt::NoFocus);
    resize(858, 508);

    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setModel(rows_);
    Listbox1->setUniformItemSizes(true);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Listbox1->setAttribute(Qt::WA_MacShowFocusRect, false);
    Listbox1->setFrameShape(QFrame::StyledPanel);
    connect(Listbox1, &QListView::clicked, this,
            [this](const QModelIndex& index) { Listbox1_CellClick(index.row()); });
    connect(Listbox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RxGalleryContainerControl::Listbox1_Change);
    Listbox1->viewport()->setObjectName(QStringLiteral("Listbox1Rows"));

    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    wire(Canvas1)
        .paint(*this, &RxGalleryContainerControl::Canvas1_Paint)
        .mouseDown(*this, &RxGalleryContainerControl::Canvas1_MouseDown);
    Canvas1->raise();
    placeParts();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &RxGalleryContainerControl::Timer1_Action);
    Timer1->start();
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(100);
    connect(Timer3, &QTimer::timeout, this, &RxGalleryContainerControl::Timer3_Action);
    Timer3->start();

    // A reading that takes longer than a glance leaves the preview empty meanwhile, rather than the
    // former row's picture and file name beside the new row's selection.
    formerPreview_->setSingleShot(true);
    formerPreview_->setInterval(kFormerPreviewMs);
    connect(formerPreview_, &QTimer::timeout, this, [this] {
        if (previewPending()) {
            imageToDisplay.reset();
            imageSizeToDisplay = QSize();
            imageFileToDisplay.reset();
            titleShownFile(selectedFile_);
            Canvas1->update();
        }
    });
}

RxGalleryContainerControl::~RxGalleryContainerControl() {
    previewStop_.request_stop(); // the loader then joins its worker at once
}

void RxGalleryContainerControl::attach(images::GalleryList& gallery, const ImagesSettings& settings,
                                       images::GalleryNeighbours& neighbours) {
    gallery_ = &gallery;
    settings_ = &settings;
    neighbours_ = &neighbours;
    rowsControl_.attach(gallery, settings, neighbours);
    Listbox1->setItemDelegate(new images::ThumbnailRowDelegate(gallery, Listbox1));
    // A view whose rows do not yet fill its screen takes a load's pictures at once rather than at
    // its next sync, so that a load into an empty view shows its first screen without delay.
    connect(&gallery, &images::GalleryList::appended, this, [this] {
        const int rowsOnScreen = Listbox1->viewport()->height() / images::ThumbnailRowDelegate::kRowHeight + 1;
        if (rows_->rowCount() < rowsOnScreen) {
            syncRows();
        }
    });
    // An emptied list or a removed entry reaches the rows at once, so that the selection, the
    // preview and the file name never stay on a picture the list no longer holds (a load of another
    // folder, an archive, a move or a delete in the other view).
    connect(&gallery, &images::GalleryList::cleared, this, [this] {
        rows_->removeFirstRows(rows_->rowCount());
        followSelection();
    });
    connect(&gallery, &images::GalleryList::removed, this, [this](qsizetype row) {
        if (row < rows_->rowCount()) {
            rows_->removeOneRow(int(row));
        }
        followSelection();
    });
    syncRows();
}

void RxGalleryContainerControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
    // A preview grown beyond the picture read for it is read again at its new size; the picture
    // read before stays meanwhile, as it shows the same file.
    if (imageToDisplay && !selectedFile_.isEmpty() && imageToDisplay->size() != imageSizeToDisplay &&
        images::previewSize(imageSizeToDisplay, previewPixels()).height() > imageToDisplay->height()) {
        requestPreview(QFileInfo(selectedFile_));
    }
}

void RxGalleryContainerControl::placeParts() {
    Listbox1->setGeometry(0, 0, kListWidth, height());
    Canvas1->setGeometry(kPreviewLeft, 0, std::max(0, width() - kPreviewLeft), height());
}

int RxGalleryContainerControl::selectedRow() const {
    const QModelIndexList selected = Listbox1->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void RxGalleryContainerControl::Listbox1_CellClick(int row) {
    showRow(row);
}

void RxGalleryContainerControl::Listbox1_Change() {
    const int row = selectedRow();
    if (row < 0) {
        showNothing();
        return;
    }
    showRow(row);
}

void RxGalleryContainerControl::followSelection() {
    const int row = selectedRow();
    if (gallery_ && row >= 0 && row < gallery_->count() && !selectedFile_.isEmpty() &&
        gallery_->imageFile(row).filePath() == selectedFile_) {
        return; // the row moved with its picture, which is shown already
    }
    Listbox1_Change();
}

void RxGalleryContainerControl::showNothing() {
    previewStop_.request_stop();
    previewLoader_.supersede();
    formerPreview_->stop();
    selectedFile_.clear();
    imageToDisplay.reset();
    imageSizeToDisplay = QSize();
    imageFileToDisplay.reset();
    theTitle = gallery_ ? images::galleryTitle(gallery_->count()) : QString();
    Canvas1->update();
}

void RxGalleryContainerControl::selectRow(int row) {
    if (row < 0 || row >= rows_->rowCount()) {
        Listbox1->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = rows_->index(row, 0);
    Listbox1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Listbox1->scrollTo(index);
}

void RxGalleryContainerControl::showRow(int row) {
    if (!gallery_ || row < 0 || row >= gallery_->count()) {
        return;
    }
    const QString path = gallery_->imageFile(row).filePath();
    if (path != selectedFile_ || !imageToDisplay) {
        formerPreview_->start();
    }
    selectedFile_ = path;
    requestPreview(gallery_->imageFile(row));
}

QSize RxGalleryContainerControl::previewPixels() const {
    const qreal ratio = Canvas1->devicePixelRatioF();
    return QSize(int(std::ceil(Canvas1->width() * ratio)), int(std::ceil(Canvas1->height() * ratio)));
}

void RxGalleryContainerControl::requestPreview(const QFileInfo& file) {
    previewStop_.request_stop(); // a reading for an earlier row stops at its next row
    previewStop_ = std::stop_source();
    const QSize preview = previewPixels();
    const std::shared_ptr<pictures::MemoryBudget> budget =
        gallery_ ? gallery_->readingBudget() : std::make_shared<pictures::MemoryBudget>(0);
    auto fullSize = std::make_shared<QSize>();
    const pictures::PictureSource source =
        pictures::PictureSource::made([file, preview, budget, fullSize,
                                       superseded = previewStop_.get_token()](const std::stop_token& ending) {
            std::stop_source stop;
            const std::stop_callback onEnding(ending, [&stop] { stop.request_stop(); });
            const std::stop_callback onSuperseded(superseded, [&stop] { stop.request_stop(); });
            // Read reduced, as a thumbnail is, but to no fewer lines than the preview has: whatever
            // the picture's proportions, it is then at least as large as it is drawn.
            const pictures::MemoryBudget::Grant reading =
                budget->acquire(images::thumbnailReadingBytes(file));
            std::optional<pictures::ScaledPicture> picture =
                images::openImageFileForHeight(file, std::max(1, preview.height()), stop.get_token());
            if (!picture) {
                return pictures::PictureReading{};
            }
            *fullSize = picture->fullSize;
            return pictures::PictureReading{std::move(picture->picture), {}};
        });
    previewLoader_.load(
        source,
        [preview, fullSize](const QImage& picture) -> std::optional<pictures::ScaledPicture> {
            // Brought to the size it is drawn at here, so that painting it scales nothing.
            const QSize drawn = images::previewSize(*fullSize, preview);
            if (drawn.isEmpty() || (drawn.width() >= picture.width() && drawn.height() >= picture.height())) {
                return pictures::ScaledPicture{picture, *fullSize};
            }
            return pictures::ScaledPicture{
                picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), *fullSize};
        },
        [this, path = file.filePath()](const pictures::LoadedPicture<pictures::ScaledPicture>& loaded) {
            previewArrived(path, loaded);
        });
}

void RxGalleryContainerControl::previewArrived(
    const QString& path, const pictures::LoadedPicture<pictures::ScaledPicture>& loaded) {
    formerPreview_->stop();
    if (loaded.ready) {
        imageToDisplay = loaded.ready->picture;
        imageSizeToDisplay = loaded.ready->fullSize;
        imageFileToDisplay = QFileInfo(path);
        WriteToSyslogWindow(QStringLiteral("set imageFileToDisplay ") + QDir::toNativeSeparators(path));
    } else {
        imageToDisplay.reset();
        imageSizeToDisplay = QSize();
        imageFileToDisplay.reset(); // the name shown under the gallery is never another row's
        if (!loaded.failure.isEmpty()) {
            WriteToSyslogWindow(QDir::toNativeSeparators(path) + QStringLiteral(": ") + loaded.failure);
        }
    }
    titleShownFile(path);
    Canvas1->update();
}

void RxGalleryContainerControl::titleShownFile(const QString& path) {
    if (!gallery_) {
        return;
    }
    const qsizetype row = gallery_->indexOf(path);
    const QString name = row >= 0 ? gallery_->imageName(row) : QFileInfo(path).fileName();
    theTitle =
        images::galleryTitle(gallery_->count(), name, imageToDisplay ? imageSizeToDisplay : QSize(0, 0));
}

void RxGalleryContainerControl::Canvas1_Paint(QPainter& g, const QRegion&) {
    if (!imageToDisplay) {
        return;
    }
    const QSize size = images::previewSize(imageSizeToDisplay, Canvas1->size());
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(QPoint(0, 0), size), *imageToDisplay);
}

// The drag starts at the mouse-down itself; the picture's top-left corner follows the pointer.
bool RxGalleryContainerControl::Canvas1_MouseDown(int, int) {
    if (!imageToDisplay) {
        WriteToSyslogWindow(QStringLiteral("imageToDisplay nil"));
        return false;
    }
    if (!imageFileToDisplay) {
        WriteToSyslogWindow(QStringLiteral("imageFileToDisplay nil"));
        return false;
    }
    WriteToSyslogWindow(QDir::toNativeSeparators(imageFileToDisplay->filePath()));
    const bool copy = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    const std::optional<QFileInfo> carried = dragFile(copy);
    if (!carried) {
        return false;
    }
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(carried->absoluteFilePath())});
    auto* drag = new QDrag(this); // Qt deletes it once the drag has ended
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(*imageToDisplay));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction);
    return true;
}

std::optional<QFileInfo> RxGalleryContainerControl::dragFile(bool copy) {
    if (!imageFileToDisplay) {
        return std::nullopt;
    }
    if (!copy) {
        return imageFileToDisplay;
    }
    const QString folder = images::privateDragFolder();
    if (folder.isEmpty()) {
        WriteToSyslogWindow(QStringLiteral("No private folder for the dragged copy"));
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(imageFileToDisplay->fileName());
    QFile::remove(target);
    if (!QFile::copy(imageFileToDisplay->filePath(), target)) {
        WriteToSyslogWindow(QStringLiteral("Dragged copy not made: ") + QDir::toNativeSeparators(target));
        return std::nullopt;
    }
    return QFileInfo(target);
}

void RxGalleryContainerControl::syncRows() {
    if (!gallery_) {
        return;
    }
    const int wanted = int(gallery_->count());
    const int rows = rows_->rowCount();
    if (rows < wanted) {
        rows_->appendRows(wanted - rows);
    } else if (rows > wanted) {
        rows_->removeFirstRows(rows - wanted);
    }
    if (rows != wanted) {
        Listbox1->viewport()->update();
    }
}

void RxGalleryContainerControl::Timer1_Action() {
    if (!gallery_) {
        return;
    }
    syncRows();
    theTitle = images::galleryTitle(gallery_->count());
    const int row = selectedRow();
    if (row >= 0 && row < rows_->rowCount() && row < gallery_->count()) {
        theTitle = images::galleryTitle(gallery_->count(), gallery_->imageName(row),
                                        imageToDisplay ? imageSizeToDisplay : QSize(0, 0));
    }
}

void RxGalleryContainerControl::Timer3_Action() {
    if (gallery_) {
        images::sweepVanishedFiles(*gallery_, picToCheckIfExists);
    }
}

std::optional<QImage> RxGalleryContainerControl::TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    std::optional<QImage> picture;
    try {
        picture = images::TryToOpenImageFile(file);
    } catch (const images::ImageReadError& error) {
        WriteToSyslogWindow(QString::fromStdString(error.what()));
    }
    if (picture) {
        imageFileToDisplay = *file;
        WriteToSyslogWindow(QStringLiteral("set imageFileToDisplay ") +
                            QDir::toNativeSeparators(file->filePath()));
    }
    return picture;
}

std::optional<QImage> RxGalleryContainerControl::CreateThumbnail(const QImage& picture,
                                                                 const QString& fileName) const {
    return images::CreateThumbnail(picture, fileName);
}

void RxGalleryContainerControl::EnableNewFileChecking() {
    if (!gallery_ || settings_ == nullptr) {
        return;
    }
    auto loader = std::make_unique<images::LoadGalleryPicsThread>(*gallery_, settings_->prefsSaveDirectory);
    loader->start(); // stops whichever load was filling the list
    loadPicsThread = std::move(loader);
}

void RxGalleryContainerControl::AddNewFile(const QFileInfo& file) {
    const std::optional<QImage> picture = TryToOpenImageFile(file);
    if (!picture || !gallery_ || !gallery_->AddNewFile(file, *picture)) {
        return;
    }
    // A view without rows has taken the new one already (it follows the list at once).
    if (rows_->rowCount() < gallery_->count()) {
        rows_->appendRows(1);
    }
}

void RxGalleryContainerControl::loadFolder(const QFileInfo& folder) {
    if (!gallery_ || settings_ == nullptr) {
        return;
    }
    auto loader = std::make_unique<images::LoadGalleryPicsThread>(*gallery_, settings_->prefsSaveDirectory);
    loader->specialImageDirectory = folder;
    loader->start(); // stops whichever load was filling the list
    loadPicsThread = std::move(loader);
}

bool RxGalleryContainerControl::loading() const {
    return loadPicsThread && !loadPicsThread->loadPicsThreadDone();
}

void RxGalleryContainerControl::SetGalleryDirectoryOfThisView() {
    if (loading() || neighbours_ == nullptr || settings_ == nullptr) {
        return;
    }
    const std::optional<QFileInfo> folder = neighbours_->dialogs().chooseFolder(
        images::folderDialogRequest(images::FolderChoice::GalleryDirectory, settings_->prefsSaveDirectory));
    if (folder) {
        loadFolder(*folder);
    }
}

void RxGalleryContainerControl::clearShown() {
    syncRows();
    followSelection();
    Listbox1->viewport()->repaint();
}

void RxGalleryContainerControl::removeRow(int r) {
    gallery_->removeAt(r); // every view of the list drops the row at once
    Listbox1->viewport()->repaint();
    // The row that followed moved up into the selection when a row above it went: selecting it
    // again changes nothing, so it is shown here.
    const int next = r < rows_->rowCount() ? r : rows_->rowCount() - 1;
    const bool changes = selectedRow() != next;
    selectRow(next);
    if (!changes) {
        showRow(next);
    }
}
