/*
 * Shows the receive page's dialogs and turns a cancelled file or colour choice into an empty
 * optional, so callers need not know Qt's own signs for it.
 */
#include "receive/panel/QtReceiveDialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace receive {

std::optional<QString> QtReceiveDialogs::chooseAudioFile() {
    const QString file = QFileDialog::getOpenFileName(&window_);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

void QtReceiveDialogs::askStartOffset(const QString& file) {
    // The callback must be set, because calling an empty std::function throws. No offset comes
    // back through this call.
    openStartOffsetWindow_(file);
}

std::optional<QColor> QtReceiveDialogs::chooseColour(const QColor& start, const QString& prompt) {
    // An invalid colour is the picker's answer to Cancel.
    const QColor picked = QColorDialog::getColor(start, &window_, prompt);
    return picked.isValid() ? std::optional<QColor>(picked) : std::nullopt;
}

} // namespace receive
