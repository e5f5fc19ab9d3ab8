// Writing files off the window's thread: an objects file holding a camera photo takes seconds to
// encode, a composed picture's JPEG a good part of one, and the window must go on answering.
//
// Saves are written one after another in the order asked for, each from what it was handed when it
// was asked for, so the composition on the canvas may change meanwhile without changing what is
// written. Each save's end is reported through a queued signal on the thread that made the saver.
// Destroying the saver (the window closing) waits for the saves already asked for: nothing the user
// saved is lost. An unexpected failure on the worker (an exception of any type) is thrown again on
// the window's thread, where failures are reported, and never ends the program there.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace editor {

class FileSaver final : public QObject {
    Q_OBJECT
public:
    // Runs on the worker; gives why the file was not written, empty when it was.
    using Job = std::function<QString()>;

    explicit FileSaver(QObject* parent = nullptr);
    ~FileSaver() override;
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // Writes path with job on the worker; saved() tells how it ended, with `heading`, the words a
    // failure is shown under.
    void save(const QString& path, const QString& heading, Job job);
    // No save is waiting, being written or on its way to be reported.
    bool idle() const { return outstanding_ == 0; }

signals:
    // A save has ended: failure is empty when the file was written. Delivered on the saver's thread.
    void saved(const QString& path, const QString& heading, const QString& failure);
    // Every save asked for has been reported.
    void settled();

    // From the worker, queued to this object's thread: saves have ended. Not for other receivers.
    void workerDone();

private:
    struct Task {
        QString path;
        QString heading;
        Job job;
    };
    struct Ended {
        QString path;
        QString heading;
        QString failure;
        std::exception_ptr thrown;
    };

    void run();
    // On this object's thread: reports the saves that have ended.
    void deliver();

    int outstanding_ = 0; // on this object's thread only
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Task> tasks_;
    std::deque<Ended> ended_;
    bool closing_ = false; // under mutex_: the worker ends once the tasks are done
    std::jthread worker_;  // last: joined before the rest goes
};

} // namespace editor
