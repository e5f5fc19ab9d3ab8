#include "editor/panel/EditorDialogs.h"

#include "widgets/WarningBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>

namespace editor {

namespace {

std::optional<QString> chosen(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

EditorDialogs EditorDialogs::forWindow(QWidget* window) {
    const QPointer<QWidget> parent(window);
    EditorDialogs d;
    d.openFile = [parent](const QString& filter) {
        return chosen(QFileDialog::getOpenFileName(parent, QString(), QString(), filter));
    };
    d.saveFile = [parent](const QString& proposedName, const QString& filter) {
        // The platform's own dialog may add an extension; the name comes back as the user left it.
        return chosen(QFileDialog::getSaveFileName(parent, QString(), proposedName, filter));
    };
    d.chooseColour = [parent](const QColor& start, const QString& prompt) {
        const QColor colour = QColorDialog::getColor(start, parent, prompt);
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    };
    d.warn = [parent](const QString& text, const QString& details) { openWarningBox(parent, text, details); };
    d.shiftIsDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    return d;
}

} // namespace editor
