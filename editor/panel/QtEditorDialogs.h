// The editor page's dialogs as the user sees them: Qt's file and colour dialogs, modal to the main
// window, the warning box, which does not wait for its answer, and the keyboard's Shift key.
#pragma once

#include "editor/EditorDialogs.h"

#include <QPointer>
#include <QWidget>

namespace editor {

class QtEditorDialogs final : public EditorDialogs {
public:
    explicit QtEditorDialogs(QWidget* window) : window_(window) {}

    std::optional<QString> openFile(const QString& filter) override;
    std::optional<QString> saveFile(const QString& proposedName, const QString& filter) override;
    std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) override;
    void warn(const QString& text, const QString& details) override;
    bool shiftIsDown() override;

private:
    QPointer<QWidget> window_;
};

} // namespace editor
