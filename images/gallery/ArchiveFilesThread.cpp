/*
 * Moves the plain files of one folder into another on a worker thread and records what became of
 * them. start() checks both folders, then Event_Run lists and moves; its runEnded signal is queued
 * to finish(), which joins the worker and emits done(). The worker alone writes the counts and
 * failures while it runs, so the outcome is to be read after done() or stop().
 */
#include "images/gallery/ArchiveFilesThread.h"

#include "common/FileUtils.h"
#include "images/gallery/FolderListing.h"
#include "images/gallery/GalleryFileMoves.h"

#include <QDir>
#include <utility>

namespace images {

ArchiveFilesThread::ArchiveFilesThread(QString prefsSaveDirectory, QObject* parent)
    : QObject(parent), prefsSaveDirectory_(std::move(prefsSaveDirectory)) {
    connect(this, &ArchiveFilesThread::runEnded, this, &ArchiveFilesThread::finish, Qt::QueuedConnection);
}

ArchiveFilesThread::~ArchiveFilesThread() {
    stop();
}

void ArchiveFilesThread::start() {
    if (started_) {
        return;
    }
    started_ = true;
    std::optional<QFileInfo> destination = f;
    if (destination) {
        // Makes the tests below ask the disk now instead of using what was cached when the folder
        // was chosen.
        destination->setCaching(false);
    }
    const std::optional<QFileInfo> source = existingFolder(prefsSaveDirectory_);
    if (!destination || !destination->exists() || !destination->isDir() || !source) {
        // Nothing is looked at; the outcome says it did not run.
        finish();
        // done() has already been emitted by now, inside start(), so receivers must be connected
        // before the call.
        return;
    }
    outcome_.ran = true;
    worker_ = std::jthread([this, destination = *destination, source = *source](std::stop_token stop) {
        Event_Run(std::move(stop), destination, source);
    });
}

void ArchiveFilesThread::stop() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
        outcome_.stopped = !ended_;
        // A runEnded still in the queue then meets the guard in finish(), and no done() follows a
        // stop.
        ended_ = true;
    }
}

void ArchiveFilesThread::Event_Run(std::stop_token stop, QFileInfo destination, QFileInfo source) {
    // Collected first: the moves change the folder being listed.
    QFileInfoList files;
    for (const QFileInfo& entry : folderEntriesByName(source)) {
        if (stop.stop_requested()) {
            return;
        }
        // exists() follows links, so a link whose target is missing is left out.
        if (entry.exists() && !entry.isDir()) {
            files.append(entry);
        }
    }
    for (const QFileInfo& file : files) {
        if (stop.stop_requested()) {
            return;
        }
        // Gone meanwhile (another archive took it, or the user): nothing to move.
        const QFileInfo now(file.filePath());
        if (!now.exists() || now.isDir()) {
            continue;
        }
        const FileMoveOutcome moved = moveFileInto(file, destination);
        if (moved.done) {
            ++outcome_.moved;
        } else {
            outcome_.failures.append(moved.failure);
        }
    }
    emit runEnded();
}

void ArchiveFilesThread::finish() {
    // True after stop() has joined the worker. The early call from start() passes, because ended_
    // is still false there.
    if (ended_ && started_ && !worker_.joinable()) {
        return;
    }
    if (worker_.joinable()) {
        worker_.join(); // it has emitted its end: this returns at once
    }
    ended_ = true;
    emit done();
}

} // namespace images
