#include "editor/FileSaver.h"

#include "common/Guard.h"

#include <utility>

namespace editor {

FileSaver::FileSaver(QObject* parent) : QObject(parent), worker_([this] { run(); }) {
    connect(this, &FileSaver::workerDone, this, &FileSaver::deliver, Qt::QueuedConnection);
}

FileSaver::~FileSaver() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void FileSaver::save(const QString& path, const QString& heading, Job job) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({path, heading, std::move(job)});
    }
    ++outstanding_;
    wake_.notify_one();
}

void FileSaver::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !tasks_.empty() || closing_; });
            if (tasks_.empty()) {
                return; // closing, and every save asked for is written
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        Ended ended{task.path, task.heading, {}, nullptr};
        try {
            ended.failure = task.job();
        } catch (...) {
            ended.thrown = std::current_exception();
            ended.failure = QStringLiteral("The file could not be written: an unexpected failure.");
        }
        // Told under the lock, so the saver cannot begin to go meanwhile; once it is going, nobody is
        // left to tell.
        std::lock_guard lock(mutex_);
        if (!closing_) {
            ended_.push_back(std::move(ended));
            emit workerDone();
        }
    }
}

void FileSaver::deliver() {
    std::deque<Ended> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(ended_);
    }
    for (Ended& save : ended) {
        --outstanding_;
        emit saved(save.path, save.heading, save.failure);
        if (save.thrown) {
            // To the crash report, as a failure on the window's thread would go.
            guard::run(QStringLiteral("in FileSaver, writing ") + save.path,
                       [thrown = save.thrown] { std::rethrow_exception(thrown); });
        }
    }
    if (!ended.empty() && outstanding_ == 0) {
        emit settled();
    }
}

} // namespace editor
