/*
 * Connects the panels by forwarding: each port method looks up the owning subsystem through its
 * Station reference, or the application through App::instance(), and passes the call on. The
 * result of App::instance() is dereferenced without a test, so it must not be null by the time a
 * port is used. Ports that read the receive state, the mode list or the bitmaps share them with
 * the receive side and see their current contents. The receive bitmap is the exception, as it is
 * handed out as a copy.
 */
#include "app/StationPorts.h"

#include "app/App.h"
#include "app/Station.h"
#include "app/core/DiagnosticLog.h"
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
    // Bound by reference, so the test and the dereference below look at the same state object. An
    // empty status gives no size, which callers must handle.
    const receive::ReceiveState& state = station.receive().state();
    if (!state.sstvStatus) {
        return std::nullopt;
    }
    return images::receivedImageSize(*state.sstvStatus);
}

} // namespace

// ---- The receive panel's ports

void ReceivePorts::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

void ReceivePorts::SendSdrDxMessage(const QString& text) {
    station_.transmit().sdrLink().SendSdrDxMessage(text);
}

bool ReceivePorts::inTransmitMode() const {
    return station_.transmit().inTransmitMode();
}

void ReceivePorts::ListTransmitModes(const QStringList& names) {
    station_.transmit().ListTransmitModes(names);
}

// The trigger is fixed as Automatic, the value that reportSaveFailure() below answers with a note
// instead of a message box.
void ReceivePorts::SaveCurrentSstvImageWithTimestampFilename() {
    station_.images().saver().SaveCurrentSstvImageWithTimestampFilename(images::SaveTrigger::Automatic);
}

void ReceivePorts::AutoSwitchGalleryReceive(std::int64_t kind) {
    station_.images().AutoSwitchGalleryReceive(kind);
}

void ReceivePorts::setAutoSwitchGalleryReceiveFlag(bool on) {
    station_.images().setAutoSwitchGalleryReceiveFlag(on);
}

// ---- The transmit panel's ports

void TransmitPorts::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

engine::SstvEngineApi& TransmitPorts::engine() {
    return App::instance()->engine();
}

// Returned without const, so the transmit side can change the application's settings in place.
// SavePorts::settings() gives the same object for reading only.
AppSettings& TransmitPorts::settings() {
    return App::instance()->settings();
}

// A reference to the application's one transmit bitmap. Drawing on it changes the shared pixels
// directly.
EngineBitmap& TransmitPorts::transmitBitmap() {
    return App::instance()->transmitBitmap();
}

std::int64_t TransmitPorts::receiveModeRow() const {
    return station_.receive().decode().modeRow();
}

// Changes the receive side's selection through selectModeRow(), while SetSstvMode() below goes to
// a separate method with the same kind of argument. Keep the two apart when changing either.
void TransmitPorts::selectReceiveModeRow(std::int64_t row) {
    station_.receive().decode().selectModeRow(row);
}

void TransmitPorts::SetSstvMode(std::int64_t row) {
    station_.receive().decode().SetSstvMode(row);
}

// get() lends the pointer while the receive state stays its owner. The caller must test it for
// null, must not delete it, and should not keep it, since the state may replace the object.
engine::SstvStatusClass* TransmitPorts::sstvStatus() {
    return station_.receive().state().sstvStatus.get();
}

// ---- The received-images panel's save ports

const AppSettings& SavePorts::settings() const {
    return App::instance()->settings();
}

// Empty when there is no status, so a save has to cope with having no picture size.
std::optional<QSize> SavePorts::currentImageSize() const {
    return currentPictureSize(station_);
}

QImage SavePorts::receiveBitmap() const {
    // The copy owns its pixels and covers the whole bitmap, not only the part given by
    // currentImageSize(). Later drawing in the bitmap does not reach it.
    return App::instance()->receiveBitmap().copy();
}

QString SavePorts::modeName() const {
    return station_.receive().decode().modeName();
}

double SavePorts::figureOfMerit() const {
    return station_.receive().state().figureOfMerit();
}

double SavePorts::takeImageStartTimestamp() {
    return station_.receive().state().takeImageStartTimestamp();
}

void SavePorts::SetUTCOffset() {
    App::instance()->SetUTCOffset();
}

void SavePorts::DoFtpUpload(const QFileInfo& file) {
    station_.net().uploads().DoFtpUpload(file);
}

void SavePorts::AddNewFile(const QFileInfo& file) {
    station_.images().AddNewFile(file);
}

void SavePorts::SendUdpStatusMessage(const QString& text) {
    station_.statusMessages().SendUdpStatusMessage(text);
}

void SavePorts::reportSaveFailure(images::SaveTrigger trigger, const QFileInfo& file, const QString& reason) {
    // An automatic save leaves through this branch without opening a dialog. Any other trigger
    // falls through to the warning box.
    if (trigger == images::SaveTrigger::Automatic) {
        station_.receive().status().showNote(QStringLiteral("Image not saved: ") + reason);
        return;
    }
    // The box belongs to the station's main window and shows the file path, in the platform's own
    // separators, above the reason.
    openWarningBox(&station_.window(), QStringLiteral("The image could not be saved"),
                   QDir::toNativeSeparators(file.filePath()) + QStringLiteral("\n") + reason);
}

// The :: in the body selects the global function. An unqualified call would find this method first
// and recurse forever.
void SavePorts::WriteToSyslogWindow(const QString& line) {
    ::WriteToSyslogWindow(line);
}

// ---- The editor panel's ports

void EditorPorts::setTransmitImage(const QImage& picture) {
    station_.transmit().setImageToTransmit(picture);
}

std::optional<QSize> EditorPorts::currentModeImageSize() const {
    return currentPictureSize(station_);
}

QImage EditorPorts::receiveBitmap() const {
    // Copied for the same reason as in SavePorts::receiveBitmap(): the editor's picture must not
    // change with the next received line.
    return App::instance()->receiveBitmap().copy();
}

void EditorPorts::showFontWindow() {
    App::instance()->windowFonts();
}

// ---- The transmit gallery's ports

void TransmitGalleryPorts::loadImageToTransmit(const QString& path) {
    station_.transmit().image().loadImageToTransmit(path);
}

void TransmitGalleryPorts::loadEditorBackground(const QString& path) {
    station_.editor().pictures().loadBackgroundFile(path);
}

// ---- The image-host upload's ports

QString ImageHostPorts::temporaryFolder() const {
    return images::privateDragFolder();
}

bool ImageHostPorts::SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) {
    // The save result is reduced to its written flag, so the cause of a failure does not reach the
    // uploader.
    return station_.images().saver().SaveCurrentSstvImage(file, informationText).written;
}

void ImageHostPorts::showLinkWindow(const QString& link) {
    ImgurUploadResponseWindow::showLink(link);
}

// ---- The SDR link's ports

QString SdrLinkPorts::vrxChString() const {
    return station_.receive().state().vrxChString;
}

void SdrLinkPorts::setAudioStreamRate(std::int64_t rate) {
    // Stored directly in the receive state, where other code reading the field sees it at once.
    // Nothing is checked on the way.
    station_.receive().state().audioStreamRate = rate;
}

QStringList SdrLinkPorts::soundInputRows() const {
    return station_.receive().sound().inputRows();
}

int SdrLinkPorts::soundInputRow() const {
    return station_.receive().sound().inputRow();
}

// The caller chooses through raiseChange whether replacing the rows counts as a change, and this
// port passes that choice on untouched.
void SdrLinkPorts::setSoundInputRows(const QStringList& rows, int row, bool raiseChange) {
    station_.receive().sound().setInputRows(rows, row, raiseChange);
}
