/*
 * Runs one read on a std::jthread: the worker fills reading_ or failure_, then emits workerEnded,
 * whose queued handler joins the thread before finished() goes out, so takeReading() needs no
 * lock.
 */
#include "editor/ObjectsFileReader.h"

#include <utility>

namespace editor {

ObjectsFileReader::ObjectsFileReader(QString path, QObject* parent)
    : ObjectsFileReader(
          std::move(path),
          [](const QString& at, const std::stop_token& stop) { return readObjectsFileAt(at, stop); },
          parent) {}

ObjectsFileReader::ObjectsFileReader(QString path, Read read, QObject* parent)
    : QObject(parent), path_(std::move(path)), read_(std::move(read)) {
    connect(
        this, &ObjectsFileReader::workerEnded, this,
        [this] {
            worker_.join();
            running_ = false;
            emit finished();
        },
        Qt::QueuedConnection);
}

ObjectsFileReader::~ObjectsFileReader() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void ObjectsFileReader::start() {
    if (started_) {
        return;
    }
    started_ = true;
    running_ = true;
    worker_ = std::jthread([this](std::stop_token stop) {
        try {
            reading_ = read_(path_, stop);
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Only the destructor requests a stop, and it is then waiting in join(), so a stopped read
        // ends silently.
        if (!stop.stop_requested()) {
            emit workerEnded();
        }
    });
}

ObjectsFileReading ObjectsFileReader::takeReading() {
    // Both fields are emptied as they are taken: a second call gives a default reading without
    // contents, not the same exception again.
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return std::exchange(reading_, ObjectsFileReading{});
}

} // namespace editor
