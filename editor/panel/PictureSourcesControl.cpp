#include "editor/panel/PictureSourcesControl.h"

#include "app/core/PictureFiles.h"
#include "editor/PicturePreparation.h"
#include "widgets/EventWiring.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <cmath>

namespace editor {

namespace {

// The centre of a side, computed in floating point and truncated as the positions are.
qint64 half(int side, int minus = 0) {
    return static_cast<qint64>(std::trunc(side / 2.0 - minus / 2.0));
}

} // namespace

PictureSourcesControl::PictureSourcesControl(const EditorControls& controls, EditorDialogs& dialogs,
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

void PictureSourcesControl::SetEditorBackgroundImage(const QImage& picture) {
    setBackground(picture, dialogs_.shiftIsDown());
}

void PictureSourcesControl::LoadBackgroundBevelButton_Action() {
    // Shift counts as it is at the click: the dialog takes the keyboard afterwards.
    const bool stretch = dialogs_.shiftIsDown();
    if (const std::optional<QImage> picture =
            pictureFromChosenFile(QStringLiteral("The background could not be loaded"))) {
        setBackground(*picture, stretch);
    }
}

void PictureSourcesControl::CopyReceivedBevelButton_Action() {
    const std::optional<QSize> modeSize = neighbours_.currentModeImageSize();
    if (!modeSize) {
        return;
    }
    const std::optional<QImage> received = receivedObjectPicture(neighbours_.receiveBitmap(), *modeSize);
    if (!received) {
        return;
    }
    const QSize canvas = c_.EditCanvas->model().size();
    c_.EditCanvas->model().AddPictureFrom(*received, half(canvas.width(), kReceivedObjectSize.width()),
                                          half(canvas.height(), kReceivedObjectSize.height()));
}

void PictureSourcesControl::ClipboardBackgroundBevelButton_Action() {
    SetEditorBackgroundImage(QGuiApplication::clipboard()->image());
}

void PictureSourcesControl::LoadImageBevelButton_Action() {
    if (const std::optional<QImage> picture =
            pictureFromChosenFile(QStringLiteral("The picture could not be added"))) {
        addAtCentre(*picture);
    }
}

void PictureSourcesControl::ClipboardImageBevelButton_Action() {
    addAtCentre(QGuiApplication::clipboard()->image());
}

void PictureSourcesControl::backgroundColorBevelButton_Action() {
    DragCanvasModel& canvas = c_.EditCanvas->model();
    if (const std::optional<QColor> chosen =
            dialogs_.chooseColour(canvas.backgroundColor, QStringLiteral("Select color"))) {
        canvas.FillBackground(*chosen);
    }
    c_.EditCanvas->update();
}

void PictureSourcesControl::EditCanvas_DropObject(const QMimeData& item, int) {
    if (item.hasImage()) {
        SetEditorBackgroundImage(qvariant_cast<QImage>(item.imageData()));
        return;
    }
    const QList<QUrl> urls = item.urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    const QString path = urls.first().toLocalFile();
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        dialogs_.warn(QStringLiteral("The background could not be loaded"),
                      QDir::toNativeSeparators(path) + QStringLiteral("\n") + reader.errorString());
        return;
    }
    SetEditorBackgroundImage(picture);
}

std::optional<QImage> PictureSourcesControl::pictureFromChosenFile(const QString& text) {
    const std::optional<QString> path = dialogs_.openFile(QString::fromLatin1(pictures::kPictureFilesFilter));
    if (!path) {
        return std::nullopt;
    }
    pictures::PictureReading reading = pictures::readPictureFile(*path);
    if (!reading.picture) {
        dialogs_.warn(text, QDir::toNativeSeparators(*path) + QStringLiteral("\n") + reading.failure);
    }
    return std::move(reading.picture);
}

void PictureSourcesControl::setBackground(const QImage& picture, bool stretch) {
    c_.EditCanvas->model().SetBackgroundPicture(picture, stretch);
}

void PictureSourcesControl::addAtCentre(const QImage& picture) {
    const QSize canvas = c_.EditCanvas->model().size();
    c_.EditCanvas->model().AddPictureFrom(picture, half(canvas.width()), half(canvas.height()));
}

} // namespace editor
