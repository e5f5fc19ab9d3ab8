// The received gallery's list: one entry per picture (file, name, thumbnail), row i of every gallery
// view being entry i. One list serves both views; the application object holds it.
//
// It lives on the main thread and only the main thread changes it: loads run on worker threads
// and hand their pictures over through queued signals (LoadGalleryPicsThread), so a view never
// sees a half-made change. One load fills it at a time: a new load stops the one that runs and
// its late pictures are dropped, so two folders never mix.
#pragma once

#include "common/MemoryBudget.h"
#include "images/gallery/GalleryEntry.h"
#include "images/gallery/ThumbnailCache.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>

namespace images {

class LoadGalleryPicsThread;

class GalleryList final : public QObject {
    Q_OBJECT
public:
    explicit GalleryList(QObject* parent = nullptr);
    // Stops a running load and waits for its worker.
    ~GalleryList() override;
    GalleryList(const GalleryList&) = delete;
    GalleryList& operator=(const GalleryList&) = delete;

    // The number of gallery pictures.
    qsizetype count() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // The entry's file, name and thumbnail size; row must lie in 0 .. count() - 1.
    const QFileInfo& imageFile(qsizetype row) const { return rows_.at(row).entry.file; }
    const QString& imageName(qsizetype row) const { return rows_.at(row).entry.name; }
    QSize thumbnailSize(qsizetype row) const { return rows_.at(row).entry.thumbnail.size; }

    // The row of the entry for the file at that path now; -1 when none lists it.
    qsizetype indexOf(const QString& filePath) const;

    // The entry's thumbnail, decoded; a null image for a row outside the list. The last rows asked
    // for stay decoded, so painting the rows on screen again decodes nothing.
    QImage thumbnail(qsizetype row);

    // Appends a newly saved picture that the caller has opened. False, and nothing added, when it
    // makes no thumbnail or its file is listed already (a load of its folder found it first).
    bool AddNewFile(const QFileInfo& file, const QImage& picture);
    // Removes one entry; the others keep their order.
    void removeAt(qsizetype row);
    // Empties the list.
    void clear();

    // The load that fills the list now, or nullptr.
    LoadGalleryPicsThread* runningLoad() const;

    // The memory that every reading of this list's pictures off the main thread shares (a load's
    // decoding threads, each view's preview and copy), so that large pictures are read one at a time
    // however many of them are asked for at once. Shared, so that a reading may outlive the list.
    const std::shared_ptr<pictures::MemoryBudget>& readingBudget() const { return readingBudget_; }
    // Its size: a few pictures of tens of megapixels read whole at a time.
    static constexpr qint64 kReadingBudgetBytes = qint64(128) * 1024 * 1024;

    // How many decoded thumbnails are kept.
    static constexpr qsizetype kDecodedThumbnails = 64;

signals:
    void cleared();
    void appended(qsizetype first, qsizetype count);
    void removed(qsizetype row);

private:
    friend class LoadGalleryPicsThread;
    // A load begins: the running one is stopped; emptying says whether its folder is there, so
    // that the list empties (a load of a missing folder leaves it as it is).
    void loadStarting(LoadGalleryPicsThread& loader, bool emptying);
    // Pictures of a load, in name order; dropped unless it is the running load.
    void loadDelivered(const LoadGalleryPicsThread& loader, QList<GalleryEntry> entries);
    void loadEnded(const LoadGalleryPicsThread& loader);

    struct Row {
        GalleryEntry entry;
        quint64 serial; // tells the decoded thumbnails apart while rows move
    };
    void append(QList<GalleryEntry> entries);
    bool listed(const QString& filePath) const;

    QList<Row> rows_;
    quint64 nextSerial_ = 0;
    ThumbnailCache decoded_;
    QPointer<LoadGalleryPicsThread> load_;
    std::shared_ptr<pictures::MemoryBudget> readingBudget_ =
        std::make_shared<pictures::MemoryBudget>(kReadingBudgetBytes);
    // Files added while the running load goes through the folder: it may find them too.
    QSet<QString> addedDuringLoad_;
};

} // namespace images
