// A load of the received gallery from one folder: every picture file of the folder, in name order,
// becomes an entry of the gallery list with its thumbnail.
//
// The work runs on a worker thread with up to three decoding threads; pictures reach the list in
// name order through queued signals, a few dozen at a time, so the main thread never waits for a
// file. A loader runs once. stop() (also by a newer load of the same list, and by the destructor)
// ends the run between two files, joins the worker and drops the pictures still on their way.
// loadPicsThreadDone is true after every end: folder missing, stopped or gone through.
#pragma once

#include "common/MemoryBudget.h"
#include "common/PictureCodecs.h"
#include "images/gallery/GalleryEntry.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace images {

class GalleryList;

class LoadGalleryPicsThread final : public QObject {
    Q_OBJECT
public:
    // Decoding threads of a load: enough to go through ten thousand pictures within seconds, few
    // enough to leave the engine its share of the machine.
    static constexpr int kDecodingThreads = 3;
    // The decoding threads of a load take their memory from the list's reading budget: each holds
    // what its picture may take (its file and the whole picture at 4 bytes a pixel) while it reads
    // it, so that pictures of tens of megapixels are read one at a time rather than three at once,
    // nor beside a view's preview of another.

    // A load into gallery; prefsSaveDirectory (the stored native path of the save folder) is the
    // folder loaded when specialImageDirectory is not set.
    LoadGalleryPicsThread(GalleryList& gallery, QString prefsSaveDirectory,
                          int decodingThreads = kDecodingThreads, QObject* parent = nullptr);
    ~LoadGalleryPicsThread() override;
    LoadGalleryPicsThread(const LoadGalleryPicsThread&) = delete;
    LoadGalleryPicsThread& operator=(const LoadGalleryPicsThread&) = delete;

    // The folder to load instead of the save folder; set before start().
    std::optional<QFileInfo> specialImageDirectory;

    // False until the load has ended (folder missing, stopped, or gone through).
    bool loadPicsThreadDone() const { return loadPicsThreadDone_; }

    // Starts the load, once; later calls do nothing. A missing folder, or a path that is no folder,
    // ends it at once and leaves the list as it is; otherwise the list empties now and refills.
    void start();
    // Ends the load between two files and waits for its threads; what it had not yet delivered is
    // dropped. Nothing happens when it has ended.
    void stop();

    // The picture of an image file for its thumbnail (decoded at a reduced scale), or none
    // for a file that is no image, is damaged or is gone. Throws ImageReadError for a file that
    // cannot be read. Safe on any thread.
    static std::optional<pictures::ScaledPicture> TryToOpenImageFile(const QFileInfo& file);
    // The thumbnail of such a picture as the list keeps it, or none. Safe on any thread.
    static std::optional<GalleryThumbnail> CreateThumbnail(const pictures::ScaledPicture& picture,
                                                           const QString& fileName);

signals:
    // On this object's thread once the load has ended, whichever way.
    void done();

    // From the worker to this object's thread; not for other receivers.
    void picturesLoaded(QList<images::GalleryEntry> entries);
    void runEnded();

private:
    void Event_Run(std::stop_token stop, QFileInfo folder, std::shared_ptr<pictures::MemoryBudget> budget);
    void takePictures(QList<GalleryEntry> entries);
    void finish();

    QPointer<GalleryList> gallery_;
    QString prefsSaveDirectory_;
    int decodingThreads_;
    bool started_ = false;
    bool loadPicsThreadDone_ = false;
    std::jthread worker_;
};

} // namespace images
