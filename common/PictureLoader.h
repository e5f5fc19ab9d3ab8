// Pictures read from their files and made ready on a worker thread, so that a large picture (an
// 8192 x 8192 PNG takes seconds to decode and convert) never holds up the window.
//
// A request names where the picture comes from (a file, read as readPictureFile reads it, or a
// picture already in hand), what the worker makes of it (converted, fitted, masked: whatever the
// caller needs, off the window's thread too) and what is done with the result. That last step runs
// on the thread that owns the loader, through its event loop: never inside the call that asked.
//
// With Newer::Supersedes, a request makes every older one stale: a stale picture is dropped, not
// applied, whether it is still waiting, being decoded or already on its way, so a picture the user
// has since replaced never lands. With Newer::Queues every request is applied in order (each adds
// something). One picture is decoded at a time. Destroying the loader (the window closing) cuts the
// picture in hand short: its decoding stops at the next row and it is not prepared; the loader then
// joins its worker, which takes a row's time, not the rest of an 8192 x 8192 picture's decoding.
// Nothing is applied afterwards.
#pragma once

#include "common/Guard.h"
#include "common/PictureFiles.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

class QMimeData;

namespace pictures {

// Where a requested picture comes from.
class PictureSource {
public:
    // A file, its format told by its name's extension or its contents.
    static PictureSource file(const QString& path, FormatBy by);
    // A picture in hand (a dropped or pasted one); a picture without pixels gives none, silently.
    static PictureSource picture(const QImage& picture);
    // A picture still encoded, as a picture file's bytes (a pasted one), its format told by its
    // contents: decoded on the worker within the limits a file has.
    static PictureSource encoded(const QByteArray& bytes);
    // What the clipboard offers as a picture, taken without decoding it on the calling thread: its
    // encoded bytes, PNG first, then JPEG, then any other picture format it offers; else the picture
    // it holds in hand (one copied in this program). None when it offers no picture. Decoding the
    // bytes here instead would hold up the window for seconds, and Qt's own conversion refuses a
    // picture beyond 128 MB without a word.
    static std::optional<PictureSource> offered(const QMimeData* data);
    // A picture the caller's own reading makes on the worker; it is given the worker's stop, which
    // it looks at as the decoders do.
    static PictureSource made(std::function<PictureReading(const std::stop_token&)> reading);

    // The picture, read on the worker; none once stop is asked for (kPictureReadingStopped).
    PictureReading read(const std::stop_token& stop = {}) const;

private:
    QString path_;
    FormatBy by_ = FormatBy::Extension;
    std::optional<QImage> picture_;
    std::optional<QByteArray> encoded_;
    std::function<PictureReading(const std::stop_token&)> made_;
};

// What a request gives: the ready result, or none with the reason (empty when there is nothing to
// say, as for a pasted picture without pixels).
template <typename Ready> struct LoadedPicture {
    std::optional<Ready> ready;
    QString failure;
};

class PictureLoader final : public QObject {
    Q_OBJECT
public:
    enum class Newer { Supersedes, Queues };

    explicit PictureLoader(Newer newer, QObject* parent = nullptr);
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Reads the source and hands the picture to prepare, both on the worker; then apply gets what
    // prepare made (a std::optional), or the reason there is none, on this object's thread. A
    // picture whose reading was cut short by the loader's end is not prepared.
    // prepare: (const QImage&) -> std::optional<Ready>; apply: (LoadedPicture<Ready>) -> void.
    template <typename Prepare, typename Apply>
    void load(const PictureSource& source, Prepare prepare, Apply apply);

    // Makes every request made so far stale (a source that replaced the picture by other means).
    void supersede();
    // No request is waiting, being read or on its way to be applied.
    bool idle() const { return outstanding_ == 0; }

signals:
    // A request's result was applied or dropped as stale, and none is left.
    void settled();

    // From the worker, queued to this object's thread: results are ready. Not for other receivers.
    void workerDone();

private:
    struct Job {
        quint64 generation = 0;
        // Runs on the worker, given its stop; gives what is to run on the window's thread.
        std::function<std::function<void()>(const std::stop_token&)> work;
    };

    // A request's result on its way to the window's thread: what to run there, none for a request
    // skipped as stale.
    struct Done {
        quint64 generation = 0;
        std::function<void()> apply;
    };

    void enqueue(std::function<std::function<void()>(const std::stop_token&)> work);
    void run(const std::stop_token& stop);
    // On this object's thread: applies the results that are ready, unless they are stale.
    void deliver();
    bool stale(quint64 generation) const;

    const Newer newer_;
    // The oldest generation still wanted; older ones are stale. Written on the window's thread,
    // read by the worker to skip a stale request unread.
    std::atomic<quint64> wanted_{0};
    quint64 nextGeneration_ = 1;
    int outstanding_ = 0; // on the window's thread only

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> jobs_;
    // The results travel under the same lock, which the thread sanitizer sees, and only the wake-up
    // through Qt's event queue.
    std::deque<Done> done_;
    std::jthread worker_; // last: joined before the rest goes
};

template <typename Prepare, typename Apply>
void PictureLoader::load(const PictureSource& source, Prepare prepare, Apply apply) {
    using Ready = typename std::invoke_result_t<Prepare, const QImage&>::value_type;
    enqueue([source, prepare = std::move(prepare),
             apply = std::move(apply)](const std::stop_token& stop) -> std::function<void()> {
        LoadedPicture<Ready> loaded;
        std::exception_ptr thrown;
        try {
            PictureReading reading = source.read(stop);
            if (stop.stop_requested()) {
                return {}; // the loader is going: nothing will be applied
            }
            if (reading.picture) {
                loaded.ready = prepare(*reading.picture);
                if (!loaded.ready) {
                    loaded.failure =
                        QStringLiteral("The picture could not be converted: there may not be enough memory.");
                }
            } else {
                loaded.failure = std::move(reading.failure);
            }
        } catch (const std::exception& error) {
            // Out of memory, most likely: said as a failure of this picture, the program goes on.
            loaded.ready.reset();
            loaded.failure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            // Anything else is a fault: said as a failure of this picture, and thrown again on the
            // window's thread for the crash report; never out of the worker, which would end the
            // program.
            loaded.ready.reset();
            loaded.failure = QStringLiteral("The picture could not be read: an unexpected failure.");
            thrown = std::current_exception();
        }
        return [apply, loaded = std::move(loaded), thrown] {
            apply(loaded);
            if (thrown) {
                guard::run(QStringLiteral("in PictureLoader, reading a picture"),
                           [thrown] { std::rethrow_exception(thrown); });
            }
        };
    });
}

} // namespace pictures
