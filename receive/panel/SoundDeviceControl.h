// The sound input menu (devices, then the SDR program's streams), the input gain, the sound output
// menu and the output volume: the menus show the rows of receive's core (receive/SoundDevices), and
// every control hands the user's choice to it.
#pragma once

namespace receive {

class ReceiveContext;

class SoundDeviceControl {
public:
    // Connects the device menus, the gain and the volume to the handlers below.
    explicit SoundDeviceControl(ReceiveContext& context);

    // ---- Methods of the main window
    void SetInputGainLevel(double gain);
    void SetOutputVolume(double volume);

    // ---- Handlers
    void InputGainSlider_ValueChanged();
    bool InputGainSlider_MouseWheel(int x, int y, int deltaX, int deltaY);
    void OutputVolumeSlider_ValueChanged();
    bool OutputVolumeSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    void SoundInputPopupMenu_Change();
    void SoundOutputPopupMenu_Change();

private:
    void showInput();
    void showOutput();

    ReceiveContext& context_;
};

} // namespace receive
