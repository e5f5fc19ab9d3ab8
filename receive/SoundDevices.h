// Where the engine takes its audio from and plays it to, as state of receive's core: the engine's
// sound devices, the rows of the input menu (the devices with input channels, then the SDR program's
// streams) and of the output menu, the selected rows, the input gain and the output volume. Choosing
// an input row starts that device, or asks the SDR program for its stream; choosing an output row
// opens that device. The receive panel's menus and sliders show this state and hand the user's
// choices here; the SDR link's port replaces the streaming rows here.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace receive {

class Reception;

class SoundDevices : public QObject {
    Q_OBJECT

public:
    explicit SoundDevices(Reception& reception) : reception_(reception) {}

    // Starts the first input device; the opening calls it before it reads the device list.
    void ForceStartSoundInput();
    // The opening, once the engine has listed deviceCount devices: the devices in receive's state and
    // the rows of both menus, each menu on its stored device (the first row when it is gone) as if
    // chosen; the input rows end with the SDR program's stream. Without output devices no output row
    // is selected.
    void listDevices(std::int64_t deviceCount);

    // ---- The sound input
    const QStringList& inputRows() const { return inputRows_; }
    // The selected row, -1 for none, and its text ("" for none).
    int inputRow() const { return inputRow_; }
    QString inputText() const;
    // The user's choice of row (one outside the rows selects none); only a real change applies it.
    void selectInputRow(int row);
    // Replaces the rows and selects that row, without applying it; with raiseChange it is applied
    // as a choice of the user is, whether or not the row changed.
    void setInputRows(const QStringList& rows, int row, bool raiseChange);
    // Applies the selected input row: a device, or the SDR program's stream (which tells the
    // program to start streaming, and the receiver streamed so far to stop).
    void SetSoundInputDevice();
    // The gain of the selected input row.
    void SetInputGainLevel(double gain);

    // ---- The sound output
    const QStringList& outputRows() const { return outputRows_; }
    int outputRow() const { return outputRow_; }
    // The user's choice of row; only a real change applies it.
    void selectOutputRow(int row);
    // Opens the selected output device at the output volume, and stores its name.
    void SetSoundOutputDevice();
    // The volume, 0 to 1: to the engine and stored. Until it is first set the volume is 0, as the
    // slider stands before the stored volume reaches it, so the opening opens the output silent.
    void SetOutputVolume(double volume);
    double outputVolume() const { return outputVolume_; }

    // The closing: a stream the SDR program sends as input is told to stop.
    void close();

signals:
    // The input rows or the selected input row changed; the rows are told before the row is applied.
    void inputChanged();
    // The output rows or the selected output row changed.
    void outputChanged();

private:
    void sendSdr(const QString& command);

    Reception& reception_;
    QStringList inputRows_;
    int inputRow_ = -1;
    QStringList outputRows_;
    int outputRow_ = -1;
    double outputVolume_ = 0.0;
};

} // namespace receive
