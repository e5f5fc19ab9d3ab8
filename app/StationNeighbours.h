// The subsystems' ports as the station connects them: each subsystem declares what it needs of the
// others in its own folder (its ...Neighbours), and the class of the same name here serves it through
// the owning subsystems' methods, so no subsystem includes another's files.
#pragma once

#include "editor/EditorNeighbours.h"
#include "images/SaveNeighbours.h"
#include "images/TransmitGalleryNeighbours.h"
#include "net/ImageHostNeighbours.h"
#include "receive/ReceiveNeighbours.h"
#include "transmit/SdrLinkNeighbours.h"
#include "transmit/TransmitNeighbours.h"

class Station;

namespace station {

// What the receive panel needs: the station's status messages, the SDR link and the transmit side's
// state; and the received-images panel, which acts on how a reception goes (the automatic save, the
// switch between its pages).
class ReceiveNeighbours final : public receive::ReceiveNeighbours {
public:
    explicit ReceiveNeighbours(Station& station) : station_(station) {}

    void SendUdpStatusMessage(const QString& text) override;
    void SendSdrDxMessage(const QString& text) override;
    bool inTransmitMode() const override;
    void waitingForVis() override;
    void receivingLines() override;
    void pictureFinished() override;
    void pictureAborted() override;
    void decodingStopped() override;

private:
    Station& station_;
};

// What transmitting needs: the application's engine and transmit bitmap, the station's
// status messages, and the receive panel's mode menu and status snapshot.
class TransmitNeighbours final : public transmit::TransmitNeighbours {
public:
    explicit TransmitNeighbours(Station& station) : station_(station) {}

    engine::SstvEngineApi& engine() override;
    EngineBitmap& transmitBitmap() override;
    void SendUdpStatusMessage(const QString& text) override;
    std::int64_t receiveModeRow() const override;
    void selectReceiveModeRow(std::int64_t row) override;
    void SetSstvMode(std::int64_t row) override;
    engine::SstvStatusClass* sstvStatus() override;

private:
    Station& station_;
};

// What saving a received picture needs: the receive panel's state and mode menu, the application's
// bitmap, the network upload, the gallery, the status message and where a failure is
// shown.
class SaveNeighbours final : public images::SaveNeighbours {
public:
    explicit SaveNeighbours(Station& station) : station_(station) {}

    std::optional<QSize> currentImageSize() const override;
    QImage receiveBitmap() const override;
    QString modeName() const override;
    double figureOfMerit() const override;
    double takeImageStartTimestamp() override;
    void SetUTCOffset() override;
    void DoFtpUpload(const QFileInfo& file) override;
    void AddNewFile(const QFileInfo& file) override;
    void SendUdpStatusMessage(const QString& text) override;
    // A manual save shows a message box; an automatic one puts the reason in the Receive page's note
    // line (IgnoredVisLabel, cleared when the next picture begins), as no one may be there to answer
    // a dialog.
    void reportSaveFailure(images::SaveTrigger trigger, const QFileInfo& file,
                           const QString& reason) override;
    void WriteToSyslogWindow(const QString& line) override;

private:
    Station& station_;
};

// What the editor page needs: the station's picture to transmit, the receive side's current picture
// size and the application's receive bitmap, and the application's font window.
class EditorNeighbours final : public editor::EditorNeighbours {
public:
    explicit EditorNeighbours(Station& station) : station_(station) {}

    void setTransmitImage(const QImage& picture) override;
    std::optional<QSize> currentModeImageSize() const override;
    QImage receiveBitmap() const override;
    void showFontWindow() override;

private:
    Station& station_;
};

// Where the transmit gallery's pictures go: the station's picture to transmit and the editor's
// background.
class TransmitGalleryNeighbours final : public images::TransmitGalleryNeighbours {
public:
    explicit TransmitGalleryNeighbours(Station& station) : station_(station) {}

    void loadImageToTransmit(const QString& path) override;
    void loadEditorBackground(const QString& path) override;

private:
    Station& station_;
};

// What the image-host upload needs: the received-images panel's save, the program's private temporary
// folder (the drag-out file's) and the link window.
class ImageHostNeighbours final : public net::ImageHostNeighbours {
public:
    explicit ImageHostNeighbours(Station& station) : station_(station) {}

    QString temporaryFolder() const override;
    bool SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) override;
    void showLinkWindow(const QString& link) override;

private:
    Station& station_;
};

// What the SDR link needs of the receive panel: the receiver prefix, the stream's rate and the sound
// input menu's rows.
class SdrLinkNeighbours final : public transmit::SdrLinkNeighbours {
public:
    explicit SdrLinkNeighbours(Station& station) : station_(station) {}

    QString vrxChString() const override;
    void setAudioStreamRate(std::int64_t rate) override;
    QStringList soundInputRows() const override;
    int soundInputRow() const override;
    void setSoundInputRows(const QStringList& rows, int row, bool raiseChange) override;

private:
    Station& station_;
};

} // namespace station
