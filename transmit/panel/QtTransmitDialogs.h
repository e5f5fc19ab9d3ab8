// The transmit commands' dialogs as the user sees them: Qt's file dialogs, modal to the main window.
#pragma once

#include "transmit/TransmitDialogs.h"

#include <QPointer>
#include <QWidget>

namespace transmit {

class QtTransmitDialogs final : public TransmitDialogs {
public:
    explicit QtTransmitDialogs(QWidget* window) : window_(window) {}

    std::optional<QString> choosePictureFile() override;
    std::optional<QString> chooseWaveFile() override;

private:
    QPointer<QWidget> window_;
};

} // namespace transmit
