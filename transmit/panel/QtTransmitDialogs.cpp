/*
 * Asks for a picture to read or a WAVE file to write through Qt's static file dialogs, which
 * return once the user has answered.
 */
#include "transmit/panel/QtTransmitDialogs.h"

#include "common/PictureFiles.h"

#include <QFileDialog>

namespace transmit {
namespace {

// Qt gives an empty path when the user cancels; it becomes nullopt, so callers need only one test.
std::optional<QString> chosen(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> QtTransmitDialogs::choosePictureFile() {
    return chosen(QFileDialog::getOpenFileName(window_, QString(), QString(),
                                               QString::fromLatin1(pictures::kPictureFilesFilter)));
}

std::optional<QString> QtTransmitDialogs::chooseWaveFile() {
    return chosen(QFileDialog::getSaveFileName(window_, QString(), QStringLiteral("Untitled.WAV")));
}

} // namespace transmit
