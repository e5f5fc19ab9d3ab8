// What saving a received picture needs of the main window and of the other subsystems. The main
// window's handlers provide it (controls/WindowSaveNeighbours); tests put a recorder in its place.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace images {

// Who asked for a timestamped save: the user (the "Save Image" button or File > Save Received Image)
// or the status poll at the end of a reception.
enum class SaveTrigger { Manual, Automatic };

class SaveNeighbours {
public:
    virtual ~SaveNeighbours() = default;

    // ---- The main window's state, read at the moment of saving
    // The current mode's picture size; none when the mode index is outside the mode list.
    virtual std::optional<QSize> currentImageSize() const = 0;
    // A copy of the receive bitmap's pixels as they are now (the engine goes on writing the bitmap
    // itself); the saver crops the part it needs.
    virtual QImage receiveBitmap() const = 0;
    // The receive mode menu's text: the engine's name of the mode.
    virtual QString modeName() const = 0;
    virtual double figureOfMerit() const = 0;
    // The recorded UTC start of the picture in seconds (0: none), cleared by the reading.
    virtual double takeImageStartTimestamp() = 0;
    // Refreshes the application's whole-hour UTC offset, which the status poll uses.
    virtual void SetUTCOffset() = 0;

    // ---- The steps after a file is written
    // The upload step of the network services.
    virtual void DoFtpUpload(const QFileInfo& file) = 0;
    // The received gallery's new entry.
    virtual void AddNewFile(const QFileInfo& file) = 0;
    // A UDP status message ("SAVEIMAGE " and the path).
    virtual void SendUdpStatusMessage(const QString& text) = 0;

    // ---- A save that did not happen: for a manual save a message the user must see, for an
    // automatic one a note that does not stop an unattended station.
    virtual void reportSaveFailure(SaveTrigger trigger, const QFileInfo& file, const QString& reason) = 0;
    // One line to the diagnostic log.
    virtual void WriteToSyslogWindow(const QString& line) = 0;
};

} // namespace images
