/*
 * Turns Qt's modal dialog calls into optional answers, so that a cancelled dialog reaches the
 * caller as an empty optional and not as Qt's empty string or invalid colour.
 */
#include "editor/panel/QtEditorDialogs.h"

#include "widgets/WarningBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>

namespace editor {

namespace {

std::optional<QString> chosen(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> QtEditorDialogs::openFile(const QString& filter) {
    return chosen(QFileDialog::getOpenFileName(window_, QString(), QString(), filter));
}

std::optional<QString> QtEditorDialogs::saveFile(const QString& proposedName, const QString& filter) {
    // The platform's own dialog may add an extension; the name comes back as the user left it.
    return chosen(QFileDialog::getSaveFileName(window_, QString(), proposedName, filter));
}

std::optional<QColor> QtEditorDialogs::chooseColour(const QColor& start, const QString& prompt) {
    // The dialog returns an invalid colour when it is cancelled, so validity is the only sign of a
    // choice; black, for instance, is a valid answer.
    const QColor colour = QColorDialog::getColor(start, window_, prompt);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

void QtEditorDialogs::warn(const QString& text, const QString& details) {
    openWarningBox(window_, text, details);
}

bool QtEditorDialogs::shiftIsDown() {
    // Asks the window system for the keys held at this moment; keyboardModifiers() would only know
    // the state as of the last events Qt received.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace editor
