// Saving the received picture: the timestamped save that the "Save Image" button, the File menu and
// the status poll ask for, and the two steps under it that the image-host upload uses too.
//
// A file is written under a name no other file holds (a second save in the same second gets "-2",
// "-3", ...), and only a file really written goes on to the upload step, the received gallery and
// the "SAVEIMAGE " status message; any save that did not happen is reported with its reason.
#pragma once

#include "common/ImagesSettings.h"
#include "common/PictureFileWriter.h"
#include "common/ReceiveSettings.h"
#include "images/SaveNeighbours.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace images {

struct SaveOutcome {
    QFileInfo file;
    bool written = false;
    QString failure; // why nothing was written
};

class ReceivedImageSaver {
public:
    // The clock gives the time of saving (its UTC reading names a picture with no recorded start).
    using Clock = std::function<QDateTime()>;

    // settings: the saving settings, read at each save; receiveSettings: receive's noise rules for
    // saving (the most noise an automatic save accepts, the noise figure in the name), read only.
    ReceivedImageSaver(SaveNeighbours& neighbours, const ImagesSettings& settings,
                       const ReceiveSettings& receiveSettings, Clock clock = &QDateTime::currentDateTimeUtc)
        : neighbours_(neighbours), settings_(settings), receiveSettings_(receiveSettings),
          clock_(std::move(clock)) {}

    // Names the picture after its recorded UTC start (which this consumes) or else the time of saving,
    // adds the information strip when it is on, saves it in the save folder (Documents when none is
    // usable) under a name no file holds, then adds it to the gallery and announces "SAVEIMAGE " with
    // its path; a save that did not happen is reported as the trigger asks.
    SaveOutcome SaveCurrentSstvImageWithTimestampFilename(SaveTrigger trigger);

    // The automatic save at the end of a received picture: the timestamped save when prefsAutoSave
    // is on and the picture's noise figure is below prefsMaxNoiseToSave (a figure that is not a
    // number never is); none otherwise.
    std::optional<SaveOutcome> saveFinishedPicture();

    // Renders the received picture (with the strip when the text is not empty) and writes it with
    // SavePicture; nothing when the current mode gives no picture.
    SaveOutcome SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText,
                                     pictures::ExistingFile existing = pictures::ExistingFile::Replace);

    // Writes PNG or JPEG by the name (JPEG at the quality field's value), then runs the upload step
    // for a file that was written.
    SaveOutcome SavePicture(const QImage& picture, const QFileInfo& file,
                            pictures::ExistingFile existing = pictures::ExistingFile::Replace);

private:
    SaveNeighbours& neighbours_;
    const ImagesSettings& settings_;
    const ReceiveSettings& receiveSettings_;
    Clock clock_;
};

} // namespace images
