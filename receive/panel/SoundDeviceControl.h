// Where the engine takes its audio from and plays it to: the sound input menu (devices, then the SDR
// program's streams), the input gain, the sound output menu and the output volume.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace receive {

class ReceiveContext;

class SoundDeviceControl {
public:
    // Connects the device menus, the gain and the volume to the handlers below.
    explicit SoundDeviceControl(ReceiveContext& context);

    // ---- Methods of the main window
    // Starts the first input device; the opening calls it before it reads the device list.
    void ForceStartSoundInput();
    // The window's opening, once the engine has listed deviceCount devices: the device list in the
    // receive state and the two device menus, each on its stored device (the first row when it is
    // gone); the input menu ends with the SDR program's stream.
    void fillDeviceMenus(std::int64_t deviceCount);
    // Applies the input menu's selected row: a device, or the SDR program's stream (which tells the
    // program to start streaming, and the receiver streamed so far to stop).
    void SetSoundInputDevice();
    void SetSoundOutputDevice();
    void SetInputGainLevel(double gain);
    void SetOutputVolume(double volume);
    // The sound input menu's rows and its selected row (-1 for none).
    QStringList inputRows() const;
    int inputRow() const;
    // Puts these rows in the sound input menu with that row selected. Only with raiseChange does the
    // menu's change handler run, as it does for a choice of the user.
    void setInputRows(const QStringList& rows, int row, bool raiseChange);

    // ---- Handlers
    void InputGainSlider_ValueChanged();
    bool InputGainSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    void OutputVolumeSlider_ValueChanged();
    bool OutputVolumeSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

private:
    void sendSdr(const QString& command);

    ReceiveContext& context_;
};

} // namespace receive
