// The dialogs of the transmit commands: the picture file "Load Transmit Image..." loads and the WAVE
// file "Save Transmit WAVE File..." writes. The panel shows them through this interface so that
// tests answer them instead of a user.
#pragma once

#include <QString>
#include <optional>

namespace transmit {

class TransmitDialogs {
public:
    virtual ~TransmitDialogs() = default;
    // The open-file dialog, offering JPEG then PNG files; none when cancelled.
    virtual std::optional<QString> choosePictureFile() = 0;
    // The save-file dialog, proposing "Untitled.WAV"; the path as confirmed, or none when cancelled.
    virtual std::optional<QString> chooseWaveFile() = 0;
};

} // namespace transmit
