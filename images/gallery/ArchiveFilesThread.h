// Archiving the saved pictures: every plain file of the save folder (any name; subfolders and
// their contents stay) is moved into a chosen folder under its own name, on a worker thread so that
// thousands of files never hold up the window. A file of the same name already in the destination
// is never replaced: that file stays in the save folder and the outcome counts it.
//
// An archive runs once. stop() (also by the destructor, when the window closes or the program
// quits) ends it between two files and joins the worker. The gallery list is not touched here: the
// worker owns no list; its owner empties the gallery when done() comes.
#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>
#include <thread>

namespace images {

struct ArchiveOutcome {
    // False when the destination or the save folder was missing (or no folder): nothing was
    // looked at, and the gallery is to stay as it is.
    bool ran = false;
    bool stopped = false;
    int moved = 0;
    QStringList failures; // one line per file left in the save folder
};

class ArchiveFilesThread final : public QObject {
    Q_OBJECT
public:
    // An archive of the save folder at its stored native path.
    explicit ArchiveFilesThread(QString prefsSaveDirectory, QObject* parent = nullptr);
    ~ArchiveFilesThread() override;
    ArchiveFilesThread(const ArchiveFilesThread&) = delete;
    ArchiveFilesThread& operator=(const ArchiveFilesThread&) = delete;

    // The destination folder; set before start().
    std::optional<QFileInfo> f;

    // Starts the archive, once; later calls do nothing.
    void start();
    // Ends it between two files and joins the worker; nothing when it has ended.
    void stop();
    bool isRunning() const { return started_ && !ended_; }
    // What it did; complete once done() has come.
    const ArchiveOutcome& outcome() const { return outcome_; }

signals:
    // On this object's thread once the archive has ended, whichever way (not after stop()).
    void done();

    // From the worker to this object's thread; not for other receivers.
    void runEnded();

private:
    void Event_Run(std::stop_token stop, QFileInfo destination, QFileInfo source);
    void finish();

    QString prefsSaveDirectory_;
    bool started_ = false;
    bool ended_ = false;
    ArchiveOutcome outcome_;
    std::jthread worker_;
};

} // namespace images
