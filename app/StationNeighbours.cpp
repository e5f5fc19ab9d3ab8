/*
 * Carries calls from one subsystem of the station to another. A panel calls its port, the port
 * reaches the subsystem that can answer through the Station reference it was built with, and the
 * arguments and result pass through it. The classes add no data beyond that reference, so a port
 * reads whatever the receive state, the mode menu or the bitmaps hold at that moment. Decisions
 * are made here in only a few places, such as the null test for the picture size and the choice of
 * how a failed save is shown.
 */
#include "app/StationNeighbours.h"

#include "app/App.h"
#include "app/Station.h"
#include "common/DiagnosticLog.h"
#include "editor/panel/EditorPanel.h"
#include "images/ReceivedImageView.h"
#include "images/ReceivedPicture.h"
#include "images/panel/ImagesPanel.h"
#include "net/panel/NetPanel.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/Window1.h"
#include "ui/windows/ImgurUploadResponseWindow.h"
#include "ui/windows/WindowFonts.h"
#include "widgets/WarningBox.h"

#include <QDir>

namespace {

// The current mode's picture size in the receive bitmap; none before the mode list or outside it.
std::optional<QSize> currentPictureSize(Station& station) {
    // The snapshot pointer is null while there is no status to read, so it has to be tested before
    // it is dereferenced. Both the save port and the editor port take their size from here and so
    // agree on it.
    const engine::SstvStatusClass* status = station.receiveState().snapshot();
    if (status == nullptr) {
        return std::nullopt;
    }
    return images::receivedImageSize(*status);
}

} // namespace

namespace station {

// ---- The receive panel's ports

void ReceiveNeighbours::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

void ReceiveNeighbours::SendSdrDxMessage(const QString& text) {
    station_.sdrLink().SendSdrDxMessage(text);
}

bool ReceiveNeighbours::inTransmitMode() const {
    return station_.transmitLink().inTransmitMode();
}

void ReceiveNeighbours::waitingForVis() {
    station_.imagesPanel().waitingForVis();
}

void ReceiveNeighbours::receivingLines() {
    station_.imagesPanel().receivingLines();
}

// A finished picture has its own call, apart from receptionEnded(), so the images panel can tell a
// complete reception from one that broke off.
void ReceiveNeighbours::pictureFinished() {
    station_.imagesPanel().pictureFinished();
}

void ReceiveNeighbours::pictureAborted() {
    station_.imagesPanel().receptionEnded();
}

// Ends in the same call as pictureAborted(), so the images panel cannot tell a stopped decoder
// from an aborted picture.
void ReceiveNeighbours::decodingStopped() {
    station_.imagesPanel().receptionEnded();
}

// ---- The transmit panel's ports

void TransmitNeighbours::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

engine::SstvEngineApi& TransmitNeighbours::engine() {
    return station_.app().engine();
}

// Hands out the application's own bitmap by reference. EngineBitmap cannot be copied, so what the
// caller draws lands in the shared pixels.
EngineBitmap& TransmitNeighbours::transmitBitmap() {
    return station_.app().transmitBitmap();
}

std::int64_t TransmitNeighbours::receiveModeRow() const {
    return station_.receiveCore().modeRow();
}

void TransmitNeighbours::selectReceiveModeRow(std::int64_t row) {
    station_.receiveCore().selectModeRow(row);
}

// Takes a row like selectReceiveModeRow(), but calls a different method of the receive core, so
// the two are not interchangeable.
void TransmitNeighbours::SetSstvMode(std::int64_t row) {
    station_.receiveCore().SetSstvMode(row);
}

// The result can be null, as the test in currentPictureSize() shows, so a caller has to check it
// before use.
engine::SstvStatusClass* TransmitNeighbours::sstvStatus() {
    return station_.receiveState().snapshot();
}

// ---- The received-images panel's save ports

std::optional<QSize> SaveNeighbours::currentImageSize() const {
    return currentPictureSize(station_);
}

QImage SaveNeighbours::receiveBitmap() const {
    // copy() gives the picture its own pixels. Without it, lines drawn later could change the
    // image while it is being saved.
    return station_.app().receiveBitmap().copy();
}

QString SaveNeighbours::modeName() const {
    return station_.receiveCore().modeName();
}

double SaveNeighbours::figureOfMerit() const {
    return station_.receiveState().figureOfMerit();
}

double SaveNeighbours::takeImageStartTimestamp() {
    return station_.receiveState().takeImageStartTimestamp();
}

void SaveNeighbours::SetUTCOffset() {
    station_.app().SetUTCOffset();
}

void SaveNeighbours::DoFtpUpload(const QFileInfo& file) {
    station_.netPanel().uploads().DoFtpUpload(file);
}

void SaveNeighbours::AddNewFile(const QFileInfo& file) {
    station_.imagesPanel().AddNewFile(file);
}

void SaveNeighbours::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

// The trigger decides where the reason appears: for a reason "disk full", an automatic save shows
// the note "Image not saved: disk full", and any other trigger opens a warning box that also gives
// the file.
void SaveNeighbours::reportSaveFailure(images::SaveTrigger trigger, const QFileInfo& file,
                                       const QString& reason) {
    if (trigger == images::SaveTrigger::Automatic) {
        station_.receivePanel().status().showNote(QStringLiteral("Image not saved: ") + reason);
        return;
    }
    // toNativeSeparators() changes only the path's display, for example C:/pics/a.png to
    // C:\pics\a.png on Windows. The reason follows on its own line.
    openWarningBox(&station_.window(), QStringLiteral("The image could not be saved"),
                   QDir::toNativeSeparators(file.filePath()) + QStringLiteral("\n") + reason);
}

// The leading :: in the body picks the global function. Without it the name would mean this
// method, which would then call itself without end.
void SaveNeighbours::WriteToSyslogWindow(const QString& line) {
    ::WriteToSyslogWindow(line);
}

// ---- The editor panel's ports

void EditorNeighbours::setTransmitImage(const QImage& picture) {
    station_.transmitImage().setImageToTransmit(picture);
}

std::optional<QSize> EditorNeighbours::currentModeImageSize() const {
    return currentPictureSize(station_);
}

QImage EditorNeighbours::receiveBitmap() const {
    // A separate copy, so the editor can work on the picture while reception goes on drawing in
    // the bitmap.
    return station_.app().receiveBitmap().copy();
}

void EditorNeighbours::showFontWindow() {
    station_.app().windowFonts();
}

// ---- The transmit gallery's ports

void TransmitGalleryNeighbours::loadImageToTransmit(const QString& path) {
    station_.transmitImage().loadImageToTransmit(path);
}

void TransmitGalleryNeighbours::loadEditorBackground(const QString& path) {
    station_.editorPanel().pictures().loadBackgroundFile(path);
}

// ---- The image-host upload's ports

QString ImageHostNeighbours::temporaryFolder() const {
    return images::privateDragFolder();
}

bool ImageHostNeighbours::SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) {
    // Only the written flag of the save result is passed on, so the uploader learns that a save
    // failed but not why.
    return station_.imagesPanel().saver().SaveCurrentSstvImage(file, informationText).written;
}

void ImageHostNeighbours::showLinkWindow(const QString& link) {
    // A new window for each upload; it goes when closed.
    auto* window = new ImgurUploadResponseWindow;
    // No one keeps the pointer and the window has no parent, so this attribute is what frees it.
    // Without it, each upload would leave a window object behind.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showLink(link);
}

// ---- The SDR link's ports

QString SdrLinkNeighbours::vrxChString() const {
    return station_.receiveState().vrxChString;
}

// Writes straight into the receive state's field with no range check here, so the rate must
// already be valid.
void SdrLinkNeighbours::setAudioStreamRate(std::int64_t rate) {
    station_.receiveState().audioStreamRate = rate;
}

QStringList SdrLinkNeighbours::soundInputRows() const {
    return station_.receiveCore().sound().inputRows();
}

int SdrLinkNeighbours::soundInputRow() const {
    return station_.receiveCore().sound().inputRow();
}

// The rows and the chosen row go over in one call, and the caller decides through raiseChange
// whether the change is announced.
void SdrLinkNeighbours::setSoundInputRows(const QStringList& rows, int row, bool raiseChange) {
    station_.receiveCore().sound().setInputRows(rows, row, raiseChange);
}

} // namespace station
