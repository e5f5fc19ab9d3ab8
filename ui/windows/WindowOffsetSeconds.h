// "Offset Seconds": the start offset for decoding an audio file with automatic start. A movable
// modal window; init keeps the chosen file. It shows the stored offset when it opens, and "OK"
// stores the typed offset and decodes the file from it (receive/windows/OffsetSecondsForm).
#pragma once

#include "WindowFrames.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class WindowOffsetSeconds : public SmallWindow {
    Q_OBJECT
public:
    // storedSeconds: the offset kept for the run, which the window shows and "OK" sets; decode:
    // decodes the file from the offset.
    WindowOffsetSeconds(double& storedSeconds, std::function<void(const QString& file, double seconds)> decode,
                        QWidget* parent = nullptr);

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
    double& storedSeconds_;
    std::function<void(const QString& file, double seconds)> decode_;
    QString audioFile_;
};
