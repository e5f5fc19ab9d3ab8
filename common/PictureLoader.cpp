/*
 * Reads pictures from several kinds of source on one worker thread and hands the results back to
 * the thread that owns the loader. A request is numbered and queued, the worker takes it and reads
 * it, and a queued signal brings its result to deliver(), which applies it or drops it as stale.
 * The two queues are shared under the mutex, while the count of outstanding requests stays on the
 * owner's thread and needs no lock.
 */
#include "common/PictureLoader.h"

#include "common/PictureCodecs.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>

namespace pictures {

PictureSource PictureSource::file(const QString& path, FormatBy by) {
    PictureSource source;
    source.path_ = path;
    source.by_ = by;
    return source;
}

PictureSource PictureSource::picture(const QImage& picture) {
    PictureSource source;
    source.picture_ = picture;
    return source;
}

PictureSource PictureSource::encoded(const QByteArray& bytes) {
    PictureSource source;
    source.encoded_ = bytes;
    return source;
}

PictureSource PictureSource::made(std::function<PictureReading(const std::stop_token&)> reading) {
    PictureSource source;
    source.made_ = std::move(reading);
    return source;
}

std::optional<PictureSource> PictureSource::offered(const QMimeData* data) {
    if (data == nullptr) {
        return std::nullopt;
    }
    QStringList order{QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    // Further formats follow in the order the clipboard lists them, and only those Qt has a reader
    // for.
    for (const QString& format : data->formats()) {
        if (!order.contains(format) && readable.contains(format.toLatin1())) {
            order.append(format);
        }
    }
    for (const QString& format : order) {
        if (data->hasFormat(format)) {
            const QByteArray bytes = data->data(format);
            // A format offered without any bytes is passed over for the next one.
            if (!bytes.isEmpty()) {
                return encoded(bytes);
            }
        }
    }
    if (data->hasImage()) {
        return picture(qvariant_cast<QImage>(data->imageData()));
    }
    return std::nullopt;
}

namespace {

// Bytes of a picture format other than JPEG and PNG (a bitmap, most often), read by Qt's readers
// within the same limit of pixels and with room for the largest picture allowed.
PictureReading readOtherPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Some formats do not tell their size beforehand; those pass this check and meet the
    // allocation limit below.
    if (size.isValid() && !pictureSizeAllowed(size.width(), size.height())) {
        return {std::nullopt, pictureTooLarge(size)};
    }
    // Megabytes: the largest picture allowed at 16 bits a channel.
    reader.setAllocationLimit(int(kMaxImagePixels * 8 / (1024 * 1024)));
    QImage picture = reader.read();
    if (picture.isNull()) {
        return {std::nullopt, QStringLiteral("The pasted picture could not be read.")};
    }
    return {std::move(picture), {}};
}

} // namespace

PictureReading PictureSource::read(const std::stop_token& stop) const {
    if (stop.stop_requested()) {
        return {std::nullopt, QString::fromLatin1(kPictureReadingStopped)};
    }
    // Each factory function fills one kind of source, so the order of these checks decides nothing
    // between them; a source with none of the three set is a file.
    if (made_) {
        return made_(stop);
    }
    if (encoded_) {
        const PictureFormat format = pictureFormatOfContents(*encoded_);
        return format == PictureFormat::None ? readOtherPicture(*encoded_)
                                             : readPictureBytes(*encoded_, format, stop);
    }
    if (picture_) {
        if (picture_->isNull() || picture_->width() <= 0 || picture_->height() <= 0) {
            return {std::nullopt, {}};
        }
        return {*picture_, {}};
    }
    return readPictureFile(path_, by_, stop);
}

// The thread starts while the members are being initialized, which is sound because worker_ is
// declared last, after the mutex and queues it uses. It emits nothing before a request is queued,
// so connecting afterwards misses no signal.
PictureLoader::PictureLoader(Newer newer, QObject* parent)
    : QObject(parent), newer_(newer), worker_([this](std::stop_token stop) { run(stop); }) {
    connect(this, &PictureLoader::workerDone, this, &PictureLoader::deliver, Qt::QueuedConnection);
}

PictureLoader::~PictureLoader() {
    // The stop request both wakes a waiting worker and reaches the reading in hand through its
    // token. Joining here keeps the members alive until the worker has ended.
    worker_.request_stop();
    worker_.join();
}

void PictureLoader::enqueue(std::function<std::function<void()>(const std::stop_token&)> work) {
    // Suppose 1 is being read and 2 waits when 3 arrives under Supersedes: 2 is dropped, wanted_
    // becomes 3 and the count stays at 2. Request 1 is later delivered as stale, and 3 brings the
    // count to 0.
    const quint64 generation = nextGeneration_++;
    {
        std::lock_guard lock(mutex_);
        if (newer_ == Newer::Supersedes) {
            // What waits is stale already: it goes unread, and no longer counts.
            outstanding_ -= int(jobs_.size());
            jobs_.clear();
            wanted_ = generation;
        }
        jobs_.push_back({generation, std::move(work)});
    }
    ++outstanding_;
    wake_.notify_one();
}

void PictureLoader::supersede() {
    int dropped = 0;
    {
        std::lock_guard lock(mutex_);
        dropped = int(jobs_.size());
        jobs_.clear();
        // Takes a number of its own, above every request made so far and below the next one, which
        // is therefore not stale.
        wanted_ = nextGeneration_++;
    }
    outstanding_ -= dropped;
    // Dropped jobs never reach deliver(), so settled() must come from here when they were the
    // last. If the worker still holds one, its delivery emits the signal instead.
    if (dropped > 0 && outstanding_ == 0) {
        emit settled();
    }
}

bool PictureLoader::stale(quint64 generation) const {
    return generation < wanted_.load();
}

void PictureLoader::run(const std::stop_token& stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // With jobs still queued the wait returns true even after a stop request, hence the
            // second test.
            if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); }) || stop.stop_requested()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A request gone stale while it waited is not read at all; it is still accounted for on the
        // window's thread.
        Done done{job.generation, stale(job.generation) ? std::function<void()>() : job.work(stop)};
        if (stop.stop_requested()) {
            return; // the loader is going: nothing more is delivered
        }
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(done));
        }
        emit workerDone();
    }
}

void PictureLoader::deliver() {
    std::deque<Done> ready;
    {
        std::lock_guard lock(mutex_);
        // The results are taken out under the lock and applied without it, since an apply that
        // makes a new request would lock the same mutex again.
        ready.swap(done_);
    }
    if (ready.empty()) {
        return; // taken at an earlier wake-up
    }
    for (const Done& done : ready) {
        --outstanding_;
        // Staleness is checked again because a newer request may have come since the worker
        // looked, even from an apply earlier in this loop.
        if (done.apply && !stale(done.generation)) {
            done.apply();
        }
    }
    // Checked after the whole batch; a request made by one of the applies keeps the count above 0
    // and puts the signal off.
    if (outstanding_ == 0) {
        emit settled();
    }
}

} // namespace pictures
