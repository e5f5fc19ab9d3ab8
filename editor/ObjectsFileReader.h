// Reading an objects file off the window's thread: a file near its budget takes a moment to read and
// decode, and the window must go on answering meanwhile; the composition on the canvas stays as it is
// until the file has been accepted whole.
//
// One reader reads one file. It reports the end through a queued signal on the thread that made it.
// Destroying it (a newer Load, the editor going) stops the read before the next object and joins its
// thread; nothing arrives afterwards.
#pragma once

#include "editor/ObjectsFile.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace editor {

class ObjectsFileReader final : public QObject {
    Q_OBJECT
public:
    // How the file is read on the worker, given the worker's stop: readObjectsFileAt unless a
    // caller has a reading of its own (one that follows the progress, say).
    using Read = std::function<ObjectsFileReading(const QString& path, const std::stop_token& stop)>;

    explicit ObjectsFileReader(QString path, QObject* parent = nullptr);
    ObjectsFileReader(QString path, Read read, QObject* parent = nullptr);
    ~ObjectsFileReader() override;
    ObjectsFileReader(const ObjectsFileReader&) = delete;
    ObjectsFileReader& operator=(const ObjectsFileReader&) = delete;

    // Starts the read, once; connect to finished() first.
    void start();

    const QString& path() const { return path_; }
    // True from start() until finished() has been delivered.
    bool running() const { return running_; }
    // What the read gave, taken once finished() has been delivered. An unexpected failure on the
    // worker (an exception) is thrown here, on the window's thread, where failures are reported.
    ObjectsFileReading takeReading();

signals:
    // The read has ended: takeReading() gives the file's contents or why there are none.
    void finished();

    // From the worker to this object's thread; not for other receivers.
    void workerEnded();

private:
    QString path_;
    Read read_;
    bool started_ = false;
    bool running_ = false;
    // Written by the worker alone until it says it has ended; read here only after that.
    ObjectsFileReading reading_;
    std::exception_ptr failure_;
    std::jthread worker_;
};

} // namespace editor
