// The receive page's dialogs as the user sees them: Qt's open-file and colour dialogs, modal to the
// main window, and the application's own "Offset Seconds" window.
#pragma once

#include "receive/ReceiveDialogs.h"

class App;
class QWidget;

class QtReceiveDialogs final : public receive::ReceiveDialogs {
public:
    QtReceiveDialogs(QWidget& window, App& app) : window_(window), app_(app) {}

    std::optional<QString> chooseAudioFile() override;
    void askStartOffset(const QString& file) override;
    std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) override;

private:
    QWidget& window_;
    App& app_;
};
