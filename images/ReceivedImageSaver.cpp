/*
 * Carries a received picture from the receive bitmap to a file and on to the steps that follow a
 * save. The timestamped save settles the time first, because the strip text and the file name are
 * both built from it, then picks a folder and a free name. It hands over to SaveCurrentSstvImage,
 * which renders the pixels, and that to SavePicture, which writes them and starts the upload. A
 * failed write comes back through the same chain as a SaveOutcome with its reason.
 */
#include "images/ReceivedImageSaver.h"

#include "common/ImageStartTime.h"
#include "images/ReceivedPicture.h"
#include "images/SaveFolder.h"
#include "images/SavedImageName.h"

#include <QDir>

namespace images {

SaveOutcome ReceivedImageSaver::SaveCurrentSstvImageWithTimestampFilename(SaveTrigger trigger) {
    // 1. and 2. The time: the recorded start, consumed whatever follows, else now.
    neighbours_.SetUTCOffset();
    QDateTime time = clock_().toUTC();
    // Taking the start also clears it, so it happens before any step that can fail: a failed save
    // leaves no old start behind to name the next picture. A second save of the same picture finds
    // 0 and uses the clock.
    const double start = neighbours_.takeImageStartTimestamp();
    if (start > 0) {
        time = imageStartUtc(start);
    }

    // 3. and 4.
    const QString mode = neighbours_.modeName();
    // Read once, so that strip and name show the same figure: 0.0234 stands as "0.0234" in the
    // strip and as "023" in the name.
    const double noise = neighbours_.figureOfMerit();
    const QString info =
        settings_.prefsAddInfoUnderSavedImage ? informationText(time, mode, noise) : QString();
    const QString name = savedImageFileName(
        time, mode, receiveSettings_.prefsAppendNoiseToFilename ? std::optional<double>(noise) : std::nullopt,
        settings_.prefsSaveFormat != 0);

    // 5.
    const SaveFolderChoice folder = chooseSaveFolder(settings_.prefsSaveDirectory);
    // The name is free at the moment of this check but not reserved, hence ExistingFile::Keep in
    // the write below instead of the default Replace.
    const QFileInfo file = firstFreeFile(folder.folder, name);
    if (folder.settingGaveItem) {
        neighbours_.WriteToSyslogWindow(QStringLiteral("NativePath ") +
                                        QDir::toNativeSeparators(file.filePath()));
    }

    // 6. to 8. Only a written file reaches the gallery and the status port.
    const SaveOutcome outcome = SaveCurrentSstvImage(file, info, pictures::ExistingFile::Keep);
    if (!outcome.written) {
        neighbours_.WriteToSyslogWindow(QStringLiteral("Image not saved: ") +
                                        QDir::toNativeSeparators(file.filePath()) + QStringLiteral(": ") +
                                        outcome.failure);
        neighbours_.reportSaveFailure(trigger, file, outcome.failure);
        return outcome;
    }
    // The upload step has already run inside SavePicture by now.
    neighbours_.AddNewFile(file);
    neighbours_.SendUdpStatusMessage(QStringLiteral("SAVEIMAGE ") +
                                     QDir::toNativeSeparators(file.filePath()));
    return outcome;
}

std::optional<SaveOutcome> ReceivedImageSaver::saveFinishedPicture() {
    if (settings_.prefsAutoSave && neighbours_.figureOfMerit() < receiveSettings_.prefsMaxNoiseToSave) {
        return SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Automatic);
    }
    // None means that no save was tried, unlike an outcome whose written is false.
    return std::nullopt;
}

SaveOutcome ReceivedImageSaver::SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText,
                                                     pictures::ExistingFile existing) {
    const std::optional<QSize> size = neighbours_.currentImageSize();
    if (!size) {
        return SaveOutcome{file, false,
                           QStringLiteral("no picture: the current mode is not in the mode list")};
    }
    // The renderer gets the mode's full size, not the clipped one, so the saved picture keeps the
    // mode's dimensions even where the bitmap is smaller.
    const QImage bitmap = copyReceivedRegion(neighbours_.receiveBitmap(), *size);
    return SavePicture(renderReceivedPicture(bitmap, *size, informationText), file, existing);
}

SaveOutcome ReceivedImageSaver::SavePicture(const QImage& picture, const QFileInfo& file,
                                            pictures::ExistingFile existing) {
    const pictures::WriteOutcome written = pictures::writeImageFile(
        picture, file, pictures::jpegQualityOf(settings_.prefsJpegQuality), existing);
    if (written.written) {
        neighbours_.DoFtpUpload(file);
    }
    return SaveOutcome{file, written.written, written.failure};
}

} // namespace images
