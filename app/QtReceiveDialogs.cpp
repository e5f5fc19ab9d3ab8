/*
 * Turns the answers of Qt's dialogs into optionals, with nullopt for Cancel, and passes the
 * question of the start offset on to the application's own window.
 */
#include "app/QtReceiveDialogs.h"

#include "app/App.h"
#include "ui/windows/WindowOffsetSeconds.h"

#include <QColorDialog>
#include <QFileDialog>

std::optional<QString> QtReceiveDialogs::chooseAudioFile() {
    const QString file = QFileDialog::getOpenFileName(&window_);
    // Cancel gives an empty string.
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

void QtReceiveDialogs::askStartOffset(const QString& file) {
    // Without that window the request is dropped silently.
    if (WindowOffsetSeconds* offset = app_.windowOffsetSeconds()) {
        offset->init(file);
    }
}

std::optional<QColor> QtReceiveDialogs::chooseColour(const QColor& start, const QString& prompt) {
    // An invalid colour is the picker's answer to Cancel.
    const QColor picked = QColorDialog::getColor(start, &window_, prompt);
    return picked.isValid() ? std::optional<QColor>(picked) : std::nullopt;
}
