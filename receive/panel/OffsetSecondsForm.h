// The contents of the "Offset Seconds" window: the start offset for decoding an audio file with
// automatic start. The offset typed there is kept for the rest of the run and shown again the next
// time the window opens.
#pragma once

#include <QString>

class QLineEdit;

namespace receive {

// The window's opening: the stored offset as plain number text (0 shows as "0").
void showStartOffset(QLineEdit& field, double storedSeconds);

// "OK": the field's text read as a number becomes the stored offset (the window then has the main
// window decode its file with automatic start).
void startOffsetAccepted(const QLineEdit& field, double& storedSeconds);

} // namespace receive
