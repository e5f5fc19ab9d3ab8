// The receive page's dialogs as the user sees them: Qt's open-file and colour dialogs, modal to the
// main window, and the program's own "Offset Seconds" window, which the station opens for the
// panel (it belongs to the window frame, which the receive panel does not reach).
#pragma once

#include "receive/ReceiveDialogs.h"

#include <functional>

class QWidget;

namespace receive {

class QtReceiveDialogs final : public ReceiveDialogs {
public:
    // Opens the "Offset Seconds" window (its single instance) for the chosen file.
    using OpenStartOffsetWindow = std::function<void(const QString& file)>;

    QtReceiveDialogs(QWidget& window, OpenStartOffsetWindow openStartOffsetWindow)
        : window_(window), openStartOffsetWindow_(std::move(openStartOffsetWindow)) {}

    std::optional<QString> chooseAudioFile() override;
    void askStartOffset(const QString& file) override;
    std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) override;

private:
    QWidget& window_;
    OpenStartOffsetWindow openStartOffsetWindow_;
};

} // namespace receive
