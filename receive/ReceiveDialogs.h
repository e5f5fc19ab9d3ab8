// The dialogs of the receive page's commands: the audio file to decode, the start offset asked
// before one is decoded with automatic start, and the spectrum's colours. The panel shows them
// through this interface so that tests answer them instead of a user.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace receive {

class ReceiveDialogs {
public:
    virtual ~ReceiveDialogs() = default;
    // The open-file dialog of "Decode Audio File..." (any file can be chosen); none when cancelled.
    virtual std::optional<QString> chooseAudioFile() = 0;
    // Opens the "Offset Seconds" window (its single instance) for the chosen file; its OK decodes
    // the file with automatic start.
    virtual void askStartOffset(const QString& file) = 0;
    // The colour picker with the prompt, from the colour now set; none when cancelled.
    virtual std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) = 0;
};

} // namespace receive
