// The main window's opening: everything the window needs at run time, set up in one pass and in a
// fixed order, since later steps rely on earlier ones (the device menus before the stored
// devices, the bitmaps before any received line, the mode list before the stored mode).
#include "Window1.h"
#include "FramePanel.h"
#include "menus/MainMenuBar.h"
#include "app/App.h"
#include "app/Station.h"
#include "app/core/FileUtils.h"
#include "app/core/ProductInfo.h"
#include "app/core/StreamingRow.h"
#include "editor/panel/EditorPanel.h"
#include "images/panel/ImagesPanel.h"
#include "net/panel/NetPanel.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"
#include "widgets/ControlValue.h"

#include <QAction>
#include <QMessageBox>
#include <array>
#include <cstdint>

namespace {

// The spectrum buffer: 32,768 bytes of levels.
constexpr std::size_t kSpectrumLevels = 32768 / sizeof(double);
// The engine describes each sound device in two blocks of this size.
constexpr std::size_t kDeviceBlockBytes = 1024;

constexpr char kSetSaveDirectory[] =
    "Please set the Image Save Directory (under the File menu) so you can save your decoded images";

// A control moved into another container keeps its place in the window.
void moveInto(QWidget* control, QWidget* container) {
    const QPoint inWindow = control->mapTo(control->window(), QPoint(0, 0));
    const bool visible = !control->isHidden();
    control->setParent(container);
    control->move(container->mapFrom(container->window(), inWindow));
    control->setVisible(visible);
}

} // namespace

void Window1::Event_Open() {
    App& app = *App::instance();
    engine::SstvEngineApi& engine = app.engine();
    ReceivePanel& receive = station_->receive();
    receive::ReceiveState& receiveState = receive.state();
    TransmitPanel& transmit = station_->transmit();

    // The SDR link object, not listening yet; no image start time. No CI-V radio is ever made.
    transmit.sdrLink().CreateSdrDxLink();
    receiveState.imageStartTimestamp = 0.0;
    tidyLayout();
    station_->editor().textColor = QColor(0, 0, 0);
    receiveState.spectrumDbBuf.assign(kSpectrumLevels, 0.0);
    receiveState.sstvStatus = std::make_unique<engine::SstvStatusClass>(engine);
    // Sound input runs on row 0 before any device list exists; then the devices and modes.
    receive.sound().ForceStartSoundInput();
    const std::int64_t deviceCount = engine.BuildSoundDeviceList();
    receive.decode().BuildSstvModesList();
    fillSoundDeviceMenus(deviceCount);
    handBitmapsToEngine();
    // The stored settings, each subsystem through its own controls.
    receive.openStoredSettings(app);
    station_->images().openStoredSettings(app);
    station_->frame().openStoredSettings(app);
    transmit.openStoredSettings(app, app.test_pattern_bars());
    transmit.statusMessages().bindStatusSocket();
    warnWhenSaveFolderUnusable();
    if (app.isDarkMode) {
        app.MakeWindowDark(this);
    }
    station_->images().gallery().CreateCategoryMenuItems();
    app.RestoreWindowSize(this, app.prefsPositionMainLeft, app.prefsPositionMainTop, width(), height());
    // A check mark set from code raises nothing.
    if (QAction* item = app.mainMenuBar().item(QStringLiteral("EditAutoSwitchToFromGallery"))) {
        item->setChecked(app.prefsAutoSwitchGalleryReceive);
    }
    transmit.sdrLink().InitSdrDxInterface();
    station_->net().openStoredSettings(app);
    if (const QString notice = app.takePrefsNotice(); !notice.isEmpty()) {
        IgnoredVisLabel->setText(notice); // the status line under the picture, until a picture arrives
    }
}

void Window1::tidyLayout() {
    // The CI-V radio panel stays hidden: no radio object is ever made. Its baud menu keeps its
    // design row "9600", the PTT port's speed.
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxEnableCiV,
                                                            Label24,
                                                            Label25,
                                                            Label26,
                                                            Label27,
                                                            Label28,
                                                            Label29,
                                                            Label30,
                                                            Label31,
                                                            Label32,
                                                            PopupMenuSerialBaud,
                                                            TextFieldRadioIDHex,
                                                            TextFieldOurIDHex,
                                                            PopupFreqBytes,
                                                            TextFieldFreq,
                                                            PopupMenuRadioMode,
                                                            PushButtonSetFreq,
                                                            PopupMenuFilter,
                                                            PushButtonClearCiv,
                                                            ListboxCiv}) {
        control->hide();
    }
    // The plain rectangles' controls move into the group boxes around them, then the rectangles go.
    for (QWidget* control : std::initializer_list<QWidget*>{VolumeProgressBar, InputGainSlider}) {
        moveInto(control, GroupBox1);
    }
    Rectangle1->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{
             Label2, Label3, Label4, ThresholdLabel, ThresholdSlider, SkewLabel, SkewSlider, OffsetLabel,
             OffsetSlider, HalfOffsetBevelButton, x20SkewBevelButton, ResetOffsetPushButton,
             ResetSkewPushButton, ResetThresholdPushButton, AutoSkewCheckBox, AutoOffsetCheckBox}) {
        moveInto(control, GroupBox2);
    }
    Rectangle2->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{OutputVolumeProgressBar, OutputVolumeSlider}) {
        moveInto(control, GroupBox3);
    }
    Rectangle3->hide();
}

void Window1::fillSoundDeviceMenus(std::int64_t deviceCount) {
    App& app = *App::instance();
    engine::SstvEngineApi& engine = app.engine();
    receive::ReceiveState& state = station_->receive().state();
    std::vector<engine::SoundDeviceClass>& soundDevices = state.soundDevices;
    std::vector<std::int64_t>& soundInputDeviceIDs = state.soundInputDeviceIDs;
    std::vector<std::int64_t>& soundOutputDeviceIDs = state.soundOutputDeviceIDs;

    // Two blocks, reused for every device.
    std::array<std::uint8_t, kDeviceBlockBytes> deviceBlock{};
    std::array<std::uint8_t, kDeviceBlockBytes> nameBlock{};
    for (std::int64_t i = 0; i < deviceCount; ++i) {
        engine.GetSoundDeviceInfo(i, deviceBlock.data(), nameBlock.data());
        soundDevices.push_back(engine::SoundDeviceClass::fromRecords(deviceBlock, nameBlock));
        const engine::SoundDeviceClass& device = soundDevices.back();
        if (device.numInputChannels > 0) {
            soundInputDeviceIDs.push_back(i);
        }
        if (device.numOutputChannels > 0) {
            soundOutputDeviceIDs.push_back(i);
        }
    }

    // The inputs, then the SDR program's stream; the stored input is compared with the device
    // rows only, and the last row that carries its name wins.
    ControlValue::removeAllRows(SoundInputPopupMenu);
    int inputRow = 0;
    for (std::size_t k = 0; k < soundInputDeviceIDs.size(); ++k) {
        const QString& name = soundDevices[std::size_t(soundInputDeviceIDs[k])].name;
        ControlValue::addRow(SoundInputPopupMenu, name);
        if (name == app.defaultSoundInputDevice) {
            inputRow = int(k);
        }
    }
    ControlValue::addRow(SoundInputPopupMenu, QString::fromLatin1(kStreamingRow));
    ControlValue::setRow(SoundInputPopupMenu, inputRow);

    int outputRow = 0;
    for (std::size_t k = 0; k < soundOutputDeviceIDs.size(); ++k) {
        const QString& name = soundDevices[std::size_t(soundOutputDeviceIDs[k])].name;
        ControlValue::addRow(SoundOutputPopupMenu, name);
        if (name == app.defaultSoundOutputDevice) {
            outputRow = int(k);
        }
    }
    // Without output devices the menu stays empty, with no row selected.
    if (SoundOutputPopupMenu->count() > 0) {
        ControlValue::setRow(SoundOutputPopupMenu, outputRow);
    }
}

void Window1::handBitmapsToEngine() {
    // The bitmaps belong to the application object, so that the engine never writes into memory
    // a closed window gave back. A new window starts with both black: the picture received so far
    // is not carried over.
    App& app = *App::instance();
    engine::SstvEngineApi& engine = app.engine();
    EngineBitmap& receive = app.receiveBitmap();
    EngineBitmap& transmit = app.transmitBitmap();
    receive.fill(0xFF000000u);
    transmit.fill(0xFF000000u);
    engine.SetSstvBitmap(receive.row0(), receive.bytesPerRow(), receive.bytesPerPixel());
    engine.SetSstvTransmitBitmap(transmit.row0(), transmit.bytesPerRow(), transmit.bytesPerPixel());
}

void Window1::warnWhenSaveFolderUnusable() {
    // Whether the folder exists is not looked at here: saving falls back to the Documents folder.
    if (!TryToOpenNativePath(App::instance()->prefsSaveDirectory)) {
        QMessageBox::warning(this, QString::fromUtf8(product::kName), QString::fromUtf8(kSetSaveDirectory));
    }
}
