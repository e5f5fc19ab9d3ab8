/*
 * Carries out the editor's file buttons: handing the composed picture to the transmit side, saving
 * it as JPEG or PNG, and saving or loading the objects. Saves capture what they need on the
 * calling thread and pass a job to saver_, whose result string comes back through the saved
 * signal. A load runs in an ObjectsFileReader, and header and canvas change only once its
 * finished() signal has brought a complete reading.
 */
#include "editor/panel/EditorFilesControl.h"

#include "common/Guard.h"
#include "common/PictureFileWriter.h"
#include "editor/ObjectsFile.h"
#include "widgets/EventWiring.h"

#include <QDir>
#include <QSaveFile>

namespace editor {

namespace {

// The picture files are written at the best JPEG quality.
constexpr int kJpegQuality = 100;

// The message body for a warning: the path with the platform's separators on the first line, the
// reason on the second.
QString describe(const QString& path, const QString& reason) {
    return QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason;
}

} // namespace

// dialogs is held by reference to the owner's unique_ptr, not to the object inside it, so each use
// finds whatever dialogs the owner holds at that moment. That pointer has to outlive this control.
EditorFilesControl::EditorFilesControl(const EditorControls& controls,
                                       const std::unique_ptr<EditorDialogs>& dialogs,
                                       EditorNeighbours& neighbours, HeaderControl& header)
    : c_(controls), dialogs_(dialogs), neighbours_(neighbours), header_(header) {
    wire(c_.MakeTxImageBevelButton).action(*this, &EditorFilesControl::MakeTxImageBevelButton_Action);
    wire(c_.SaveEditImageAsJpegBevelButton)
        .action(*this, &EditorFilesControl::SaveEditImageAsJpegBevelButton_Action);
    wire(c_.SaveEditImageAsPngBevelButton)
        .action(*this, &EditorFilesControl::SaveEditImageAsPngBevelButton_Action);
    wire(c_.SaveObjectsBevelButton).action(*this, &EditorFilesControl::SaveObjectsBevelButton_Action);
    wire(c_.LoadObjectsBevelButton).action(*this, &EditorFilesControl::LoadObjectsBevelButton_Action);
    QObject::connect(&saver_, &FileSaver::saved, &saver_,
                     [this](const QString& path, const QString& heading, const QString& failure) {
                         // An empty failure string means success, and nothing is shown then. Both
                         // save jobs below return their result by this convention.
                         if (!failure.isEmpty()) {
                             guard::run(QStringLiteral("in EditorFilesControl, a save ended"),
                                        [&] { dialogs_->warn(heading, describe(path, failure)); });
                         }
                     });
}

void EditorFilesControl::MakeTxImageBevelButton_Action() {
    // The composed picture itself: a later paint makes a new one, so the transmit image keeps this.
    neighbours_.setTransmitImage(c_.EditCanvas->model().composedPicture());
}

void EditorFilesControl::SaveEditImageAsJpegBevelButton_Action() {
    saveComposedPicture(pictures::PictureFormat::Jpeg);
}

void EditorFilesControl::SaveEditImageAsPngBevelButton_Action() {
    saveComposedPicture(pictures::PictureFormat::Png);
}

void EditorFilesControl::saveComposedPicture(pictures::PictureFormat kind) {
    const bool jpeg = kind == pictures::PictureFormat::Jpeg;
    const std::optional<QString> chosen = dialogs_->saveFile(
        QString::fromLatin1(kProposedName), QString::fromLatin1(jpeg ? kJpegFilesFilter : kPngFilesFilter));
    if (!chosen) {
        return;
    }
    // The name is completed before the job is made, so save() and the writer inside the job are
    // given the same path.
    const QString path = pictures::withPictureExtension(*chosen, kind);
    // Composed here, where the canvas lives; encoded and written on the worker.
    saver_.save(path, QStringLiteral("The picture could not be saved"),
                [picture = c_.EditCanvas->model().composedPicture(), path] {
                    const pictures::WriteOutcome outcome = pictures::writeImageFile(
                        picture, QFileInfo(path), kJpegQuality, pictures::ExistingFile::Replace);
                    // A write that failed without a reason gets a general sentence, because
                    // returning its empty string would count as success.
                    return outcome.written || !outcome.failure.isEmpty()
                               ? outcome.failure
                               : QStringLiteral("The file could not be written.");
                });
}

void EditorFilesControl::SaveObjectsBevelButton_Action() {
    const std::optional<QString> path =
        dialogs_->saveFile(QString::fromLatin1(kProposedName), QString::fromLatin1(kObjectsFilesFilter));
    if (!path) {
        return;
    }
    // The composition as it is now: what the canvas does meanwhile is not written.
    saver_.save(*path, QStringLiteral("The objects could not be saved"),
                [header = header_.current(), canvas = snapshotOf(c_.EditCanvas->model()), path = *path] {
                    // Written beside the file and renamed over it: a failure, or a composition
                    // refused, leaves an earlier file whole.
                    QSaveFile file(path);
                    if (!file.open(QIODevice::WriteOnly)) {
                        return file.errorString();
                    }
                    QString why;
                    // commit() is reached only when the whole composition was written, and it is
                    // what puts the new file in place of the old one.
                    if (!writeObjectsFile(file, header, canvas, &why) || !file.commit()) {
                        // A refused composition or a failed picture explains itself in why; a
                        // failed commit() leaves it empty, so the device's own error is used.
                        if (why.isEmpty()) {
                            why = file.errorString();
                        }
                        file.cancelWriting();
                        return why;
                    }
                    return QString();
                });
}

void EditorFilesControl::LoadObjectsBevelButton_Action() {
    const std::optional<QString> path = dialogs_->openFile(QString::fromLatin1(kObjectsFilesFilter));
    // Cancelling the dialog returns before reader_ is replaced, so a read already running goes on
    // and is still applied.
    if (!path) {
        return;
    }
    // A newer choice replaces a read still running: that file is never applied.
    reader_ = std::make_unique<ObjectsFileReader>(*path);
    // The reader is both sender and context, so the connection goes with it: once a newer load has
    // destroyed it, its queued end cannot reach objectsFileRead(). Connecting comes before start()
    // so that the end of even a very short read is heard.
    QObject::connect(reader_.get(), &ObjectsFileReader::finished, reader_.get(), [this] {
        guard::run(QStringLiteral("in EditorFilesControl::objectsFileRead"), [this] { objectsFileRead(); });
    });
    reader_->start();
}

void EditorFilesControl::objectsFileRead() {
    // An exception caught on the worker is rethrown here, into the guard::run around this call,
    // before the header or canvas is touched. This function runs inside the reader's own
    // finished() signal, so reader_ is left in place and not reset here.
    ObjectsFileReading reading = reader_->takeReading();
    if (!reading.contents) {
        dialogs_->warn(QStringLiteral("The objects file could not be read"),
                       describe(reader_->path(), reading.failure));
        return;
    }
    // The header is read from the contents first, then the canvas part is moved out of them, which
    // spares copying the object list.
    header_.apply(reading.contents->header);
    c_.EditCanvas->model().ReplaceContents(std::move(reading.contents->canvas));
    // Schedules the paint in which DragCanvas has the model compose the new contents.
    c_.EditCanvas->update();
}

} // namespace editor
