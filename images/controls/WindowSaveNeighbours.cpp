/*
 * Answers what saving asks for from the live window and application object, and passes the results
 * on to the upload, gallery, UDP status and log code. Values are read at the moment of the call,
 * so the same question can get another answer later. Asking for the start timestamp also clears
 * it. Failures are shown in one of two ways, depending on what triggered the save.
 */
#include "images/controls/WindowSaveNeighbours.h"

#include "app/App.h"
#include "app/core/DiagnosticLog.h"
#include "images/ReceivedPicture.h"
#include "ui/Window1.h"
#include "ui/handlers/NetHandlers.h"
#include "ui/handlers/TransmitHandlers.h"
#include "ui/widgets/RxGalleryContainerControl.h"

#include <QDir>
#include <QMessageBox>

namespace images {

// Hands out a reference, not a copy: a setting changed later is seen through it.
const AppSettings& WindowSaveNeighbours::settings() const {
    return *App::instance();
}

// No size without a reception status; callers must handle the empty result.
std::optional<QSize> WindowSaveNeighbours::currentImageSize() const {
    if (!window_.sstvStatus) {
        return std::nullopt;
    }
    return receivedImageSize(*window_.sstvStatus);
}

// copy() detaches the pixels, so later drawing into the receive bitmap does not change the picture
// being saved.
QImage WindowSaveNeighbours::receiveBitmap() const {
    return App::instance()->receiveBitmap().copy();
}

QString WindowSaveNeighbours::modeName() const {
    return window_.SstvModePopupMenu->currentText();
}

double WindowSaveNeighbours::figureOfMerit() const {
    return window_.sstvStatus ? window_.sstvStatus->figureOfMerit : 0.0;
}

QString WindowSaveNeighbours::jpegQualityText() const {
    return window_.JpegQualityTextField->text();
}

// Reading uses the timestamp up: a second call returns 0.0 until the window sets a new start time.
double WindowSaveNeighbours::takeImageStartTimestamp() {
    const double start = window_.imageStartTimestamp;
    window_.imageStartTimestamp = 0.0;
    return start;
}

void WindowSaveNeighbours::SetUTCOffset() {
    App::instance()->SetUTCOffset();
}

void WindowSaveNeighbours::DoFtpUpload(const QFileInfo& file) {
    window_.netHandlers().DoFtpUpload(file);
}

void WindowSaveNeighbours::AddNewFile(const QFileInfo& file) {
    window_.RxGalleryContainerControl1->AddNewFile(file);
}

void WindowSaveNeighbours::SendUdpStatusMessage(const QString& text) {
    window_.transmitHandlers().SendUdpStatusMessage(text);
}

void WindowSaveNeighbours::reportSaveFailure(SaveTrigger trigger, const QFileInfo& file,
                                             const QString& reason) {
    if (trigger == SaveTrigger::Automatic) {
        window_.IgnoredVisLabel->setText(QStringLiteral("Image not saved: ") + reason);
        return;
    }
    // Modal to the main window but without a loop of its own: the handler that saved returns, and
    // the box goes when it is answered or the window closes.
    auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                QStringLiteral("The image could not be saved"), QMessageBox::Ok, &window_);
    // The box outlives this call and no pointer to it is kept, so it deletes itself on closing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QDir::toNativeSeparators(file.filePath()) + QStringLiteral("\n") + reason);
    box->open();
}

// The leading :: picks the global function; without it the method would call itself without end.
void WindowSaveNeighbours::WriteToSyslogWindow(const QString& line) {
    ::WriteToSyslogWindow(line);
}

} // namespace images
