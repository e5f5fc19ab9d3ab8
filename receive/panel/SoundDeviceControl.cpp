/*
 * Links the device menus, the gain and the volume to the sound devices of receive's core. A user's
 * choice goes down as a row number or a scaled level; the core's change signals come back up and
 * make the menus show its rows again. That refresh runs with the menu's signals blocked, so it is
 * not taken for a new choice. No device state is kept here: rows and selection are read from the
 * core each time.
 */
#include "receive/panel/SoundDeviceControl.h"

#include "receive/Reception.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/SliderWheel.h"
#include "widgets/EventWiring.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

namespace receive {
namespace {

constexpr double kGainUnits = 100.0;    // input gain slider positions per 1.0
// Must stay equal to the factor in outputVolumeSliderValue, or the opening would set another
// volume than the stored one.
constexpr double kVolumeUnits = 1000.0; // output volume slider positions per 1.0

// Puts the core's rows and selected row in the menu, quietly: the core already holds them.
void showRows(QComboBox& menu, const QStringList& rows, int row) {
    // Clearing, filling and selecting each change the current index; unblocked, those passing rows
    // could be sent to the core as choices.
    const QSignalBlocker quiet(&menu);
    QStringList shown;
    for (int i = 0; i < menu.count(); ++i) {
        shown << menu.itemText(i);
    }
    // Texts and order are compared first, so a change of selection alone leaves the items in
    // place.
    if (shown != rows) {
        menu.clear();
        menu.addItems(rows);
    }
    // Needed on both paths: a refilled menu has lost its selection, and an unchanged one may have
    // a new row. A row of -1 selects nothing.
    menu.setCurrentIndex(row);
}

} // namespace

SoundDeviceControl::SoundDeviceControl(ReceiveContext& context) : context_(context) {
    const ReceiveControls& c = context_.controls;
    wire(c.SoundInputPopupMenu).change(*this, &SoundDeviceControl::SoundInputPopupMenu_Change);
    wire(c.SoundOutputPopupMenu).change(*this, &SoundDeviceControl::SoundOutputPopupMenu_Change);
    wire(c.InputGainSlider)
        .valueChanged(*this, &SoundDeviceControl::InputGainSlider_ValueChanged)
        .mouseWheel(*this, &SoundDeviceControl::InputGainSlider_MouseWheel);
    wire(c.OutputVolumeSlider)
        .valueChanged(*this, &SoundDeviceControl::OutputVolumeSlider_ValueChanged)
        .mouseWheel(*this, &SoundDeviceControl::OutputVolumeSlider_MouseWheel);
    SoundDevices& sound = context_.reception().sound();
    // The menu is the connection's context object, so Qt drops the connection when the menu is
    // destroyed.
    QObject::connect(&sound, &SoundDevices::inputChanged, c.SoundInputPopupMenu, [this] { showInput(); });
    QObject::connect(&sound, &SoundDevices::outputChanged, c.SoundOutputPopupMenu, [this] { showOutput(); });
}

void SoundDeviceControl::showInput() {
    const SoundDevices& sound = context_.reception().sound();
    showRows(*context_.controls.SoundInputPopupMenu, sound.inputRows(), sound.inputRow());
}

void SoundDeviceControl::showOutput() {
    const SoundDevices& sound = context_.reception().sound();
    showRows(*context_.controls.SoundOutputPopupMenu, sound.outputRows(), sound.outputRow());
}

void SoundDeviceControl::SoundInputPopupMenu_Change() {
    // The index goes on unchecked, including the -1 Qt gives for a menu without a selection.
    context_.reception().sound().selectInputRow(context_.controls.SoundInputPopupMenu->currentIndex());
}

void SoundDeviceControl::SoundOutputPopupMenu_Change() {
    context_.reception().sound().selectOutputRow(context_.controls.SoundOutputPopupMenu->currentIndex());
}

// Only moves the slider; the new gain reaches the core through the slider's own change handler.
bool SoundDeviceControl::InputGainSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.InputGainSlider, deltaY);
}

bool SoundDeviceControl::OutputVolumeSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.OutputVolumeSlider, deltaY);
}

void SoundDeviceControl::SetInputGainLevel(double gain) {
    context_.reception().sound().SetInputGainLevel(gain);
}

void SoundDeviceControl::SetOutputVolume(double volume) {
    context_.reception().sound().SetOutputVolume(volume);
}

void SoundDeviceControl::InputGainSlider_ValueChanged() {
    // Position 37 gives 0.37; the divisor is a double, so the fraction survives.
    SetInputGainLevel(context_.controls.InputGainSlider->value() / kGainUnits);
}

void SoundDeviceControl::OutputVolumeSlider_ValueChanged() {
    SetOutputVolume(context_.controls.OutputVolumeSlider->value() / kVolumeUnits);
}

} // namespace receive
