/*
 * Brings pictures from files, the clipboard, drops and the receive side onto the canvas, as its
 * background or as objects. Most go through requestBackground or requestPicture, which hand a
 * loader one function to prepare the picture and another to land it; the landing looks at the
 * canvas as it is by then before changing it. A received picture or a plain colour skips the
 * loader and acts at once. For backgrounds, Shift is read when the request is made and travels
 * with it. Failures and refusals end in warn.
 */
#include "editor/panel/PictureSourcesControl.h"

#include "common/PictureFiles.h"
#include "editor/BackgroundPlacement.h"
#include "editor/PicturePreparation.h"
#include "widgets/EventWiring.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cmath>

namespace editor {

namespace {

// The centre of a side, computed in floating point and truncated as the positions are.
qint64 half(int side, int minus = 0) {
    // Truncating only at the end matters for odd sizes: side 320 and minus 101 give 160 - 50.5 =
    // 109.5, so 109, while integer halves would give 110. When the object is larger than the side,
    // the result is negative and is cut towards zero: 100 and 201 give -50.
    return static_cast<qint64>(std::trunc(side / 2.0 - minus / 2.0));
}

const QString kBackgroundFailure = QStringLiteral("The background could not be loaded");
const QString kPictureFailure = QStringLiteral("The picture could not be added");

} // namespace

PictureSourcesControl::PictureSourcesControl(const EditorControls& controls,
                                             const std::unique_ptr<EditorDialogs>& dialogs,
                                             EditorNeighbours& neighbours)
    : c_(controls), dialogs_(dialogs), neighbours_(neighbours) {
    wire(c_.LoadBackgroundBevelButton)
        .action(*this, &PictureSourcesControl::LoadBackgroundBevelButton_Action);
    wire(c_.CopyReceivedBevelButton).action(*this, &PictureSourcesControl::CopyReceivedBevelButton_Action);
    wire(c_.ClipboardBackgroundBevelButton)
        .action(*this, &PictureSourcesControl::ClipboardBackgroundBevelButton_Action);
    wire(c_.LoadImageBevelButton).action(*this, &PictureSourcesControl::LoadImageBevelButton_Action);
    wire(c_.backgroundColorBevelButton)
        .action(*this, &PictureSourcesControl::backgroundColorBevelButton_Action);
    wire(c_.ClipboardImageBevelButton)
        .action(*this, &PictureSourcesControl::ClipboardImageBevelButton_Action);
}

// The picture is already in memory but takes the same path as a file, so it is placed by the same
// rule. The empty last argument means that a warning names no file.
void PictureSourcesControl::SetEditorBackgroundImage(const QImage& picture) {
    requestBackground(pictures::PictureSource::picture(picture), dialogs_->shiftIsDown(), kBackgroundFailure,
                      {});
}

// A dropped file's format is judged by its contents, while files chosen in the dialogs go by their
// extension.
void PictureSourcesControl::loadBackgroundFile(const QString& path) {
    requestBackground(pictures::PictureSource::file(path, pictures::FormatBy::Contents),
                      dialogs_->shiftIsDown(), kBackgroundFailure, path);
}

void PictureSourcesControl::LoadBackgroundBevelButton_Action() {
    // Shift counts as it is at the click: the dialog takes the keyboard afterwards.
    const bool stretch = dialogs_->shiftIsDown();
    if (const std::optional<QString> path =
            dialogs_->openFile(QString::fromLatin1(pictures::kPictureFilesFilter))) {
        requestBackground(pictures::PictureSource::file(*path, pictures::FormatBy::Extension), stretch,
                          kBackgroundFailure, *path);
    }
}

// Without a current mode size, or without a picture from receivedObjectPicture, the click does
// nothing and shows nothing. Only a refusal by the canvas is reported.
void PictureSourcesControl::CopyReceivedBevelButton_Action() {
    const std::optional<QSize> modeSize = neighbours_.currentModeImageSize();
    if (!modeSize) {
        return;
    }
    const std::optional<QImage> received = receivedObjectPicture(neighbours_.receiveBitmap(), *modeSize);
    if (!received) {
        return;
    }
    DragCanvasModel& model = c_.EditCanvas->model();
    // The canvas is asked before anything is added, so a refused picture leaves it unchanged.
    if (const std::optional<QString> refusal = model.refusalToAdd(received->size())) {
        warn(kPictureFailure, {}, *refusal);
        return;
    }
    const QSize canvas = model.size();
    // The object's own size is taken off, which centres it when the position is its top left
    // corner: a side of 320 with an object of 100 would give 110. requestPicture passes the bare
    // centre instead.
    model.AddPictureFrom(*received, half(canvas.width(), kReceivedObjectSize.width()),
                         half(canvas.height(), kReceivedObjectSize.height()));
}

// When the clipboard offers no picture, the optional is empty and the click has no effect.
void PictureSourcesControl::ClipboardBackgroundBevelButton_Action() {
    if (const std::optional<pictures::PictureSource> pasted =
            pictures::PictureSource::offered(QGuiApplication::clipboard()->mimeData())) {
        requestBackground(*pasted, dialogs_->shiftIsDown(), kBackgroundFailure, {});
    }
}

void PictureSourcesControl::LoadImageBevelButton_Action() {
    if (const std::optional<QString> path =
            dialogs_->openFile(QString::fromLatin1(pictures::kPictureFilesFilter))) {
        requestPicture(pictures::PictureSource::file(*path, pictures::FormatBy::Extension), *path);
    }
}

void PictureSourcesControl::ClipboardImageBevelButton_Action() {
    if (const std::optional<pictures::PictureSource> pasted =
            pictures::PictureSource::offered(QGuiApplication::clipboard()->mimeData())) {
        requestPicture(*pasted, {});
    }
}

// The dialog starts from the canvas's present colour. The closing update is asked for even after a
// cancel, when nothing was filled.
void PictureSourcesControl::backgroundColorBevelButton_Action() {
    DragCanvasModel& canvas = c_.EditCanvas->model();
    if (const std::optional<QColor> chosen =
            dialogs_->chooseColour(canvas.backgroundColor, QStringLiteral("Select color"))) {
        canvas.FillBackground(*chosen);
    }
    c_.EditCanvas->update();
}

// Image data takes precedence over addresses: once the item says it has an image, its addresses
// are not tried, even if no source can be made from it. Otherwise only the first address counts,
// and only when it is a local file, so dropping three files loads the first and dropping a web
// link does nothing.
void PictureSourcesControl::EditCanvas_DropObject(const QMimeData& item, int) {
    if (item.hasImage()) {
        if (const std::optional<pictures::PictureSource> dropped = pictures::PictureSource::offered(&item)) {
            requestBackground(*dropped, dialogs_->shiftIsDown(), kBackgroundFailure, {});
        }
        return;
    }
    const QList<QUrl> urls = item.urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        loadBackgroundFile(urls.first().toLocalFile());
    }
}

void PictureSourcesControl::requestBackground(const pictures::PictureSource& source, bool stretch,
                                              const QString& text, const QString& file) {
    DragCanvasModel& canvas = c_.EditCanvas->model();
    // The rule's inputs as they are now; a background set by other means before this one is ready
    // (a colour, an objects file) is newer, and this one is then dropped.
    const QSize size = canvas.size();
    const qint64 startingYpos = canvas.startingYpos;
    // A cacheKey changes when the image is replaced or altered, so an equal key at landing means
    // the background is still the one seen here. If the key is 7 now and a colour fill makes it 8
    // meanwhile, the finished picture no longer matches.
    const qint64 backgroundNow = canvas.backgroundPic.cacheKey();
    backgrounds_.load(
        source,
        [size, startingYpos, stretch](const QImage& picture) {
            // The function captures plain copies, neither this nor the model, so the placement
            // depends only on the values at the request, even if the canvas has changed since.
            return placedBackground(picture, size, startingYpos, stretch);
        },
        [this, text, file, backgroundNow](const pictures::LoadedPicture<QImage>& loaded) {
            // The model is fetched afresh for the landing. Three outcomes follow: ready and still
            // current is set, ready but outdated is dropped without a word, and not ready is
            // reported.
            DragCanvasModel& now = c_.EditCanvas->model();
            if (loaded.ready && now.backgroundPic.cacheKey() == backgroundNow) {
                now.SetPlacedBackground(*loaded.ready);
            } else if (!loaded.ready) {
                warn(text, file, loaded.failure);
            }
        });
}

// Unlike a background, an added object replaces nothing, so no key is compared; what can stop it
// at the end is a failed load or the canvas's refusal.
void PictureSourcesControl::requestPicture(const pictures::PictureSource& source, const QString& file) {
    objects_.load(
        source, preparePicture, [this, file](const pictures::LoadedPicture<PreparedPicture>& loaded) {
            if (!loaded.ready) {
                warn(kPictureFailure, file, loaded.failure);
                return;
            }
            DragCanvasModel& canvas = c_.EditCanvas->model();
            // Judged as it lands, beside what the canvas holds then.
            if (const std::optional<QString> refusal = canvas.refusalToAdd(loaded.ready->picture.size())) {
                warn(kPictureFailure, file, *refusal);
                return;
            }
            // The centre comes from the canvas's size at landing, not from its size when the file
            // was chosen.
            canvas.AddPreparedPicture(*loaded.ready, half(canvas.size().width()),
                                      half(canvas.size().height()));
        });
}

// With a file, the message is its path in the platform's own separators, a line break and the
// reason; on Windows "C:/a/b.png" is shown as "C:\a\b.png". Without one, as for the clipboard, it
// is the reason alone.
void PictureSourcesControl::warn(const QString& text, const QString& file, const QString& reason) {
    // A picture without pixels (an empty clipboard) has nothing to say.
    if (reason.isEmpty()) {
        return;
    }
    dialogs_->warn(text,
                   file.isEmpty() ? reason : QDir::toNativeSeparators(file) + QStringLiteral("\n") + reason);
}

} // namespace editor
