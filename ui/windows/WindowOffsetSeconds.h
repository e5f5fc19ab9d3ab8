// "Offset Seconds": the start offset for decoding an audio file with automatic start. A movable
// modal window; init keeps the chosen file. It shows the stored offset when it opens, and "OK"
// stores the typed offset and decodes the file from it (receive/windows/OffsetSecondsForm).
#pragma once

#include "WindowFrames.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class WindowOffsetSeconds : public SmallWindow {
    Q_OBJECT
public:
    explicit WindowOffsetSeconds(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* TextField1;
    QLabel* Label2;
    QPushButton* PushButton1;

    void Event_Open() override;
    // Keeps the audio file that "OK" decodes.
    void init(const QString& file);
    void PushButton1_Action();

    QString audioFile() const { return audioFile_; }

private:
    QString audioFile_;
};
