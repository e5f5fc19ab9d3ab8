// Sound devices against the scriptable test engine: the input menu's transitions between devices,
// the plain stream and numbered receivers with the exact engine calls and SDR commands, the stream
// rate, the output menu, the input gain and the output volume.
#include "ReceiveTestSupport.h"

#include <QComboBox>
#include <QSlider>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace receive_test;
using ::testing::ElementsAre;

namespace {

// Mic offers input only, Speakers output only, Headset both and Dead neither. Headset is therefore
// row 1 in both menus, and the stream follows the input devices as row 2.
void devices(testengine::TestEngineControl& e) {
    addStandardModes(e);
    e.addDevice({1, 1, 0, 1, 0, 0, "Mic"});
    e.addDevice({2, 0, 2, 0, 2, 0, "Speakers"});
    e.addDevice({3, 1, 2, 3, 3, 1, "Headset"});
    e.addDevice({4, 0, 0, 0, 0, 0, "Dead"});
}

// The engine calls about the sound input, in order.
std::vector<std::string> inputCalls(const testengine::TestEngineControl& e) {
    std::vector<std::string> found;
    for (const std::string& call : e.calls()) {
        // A reverse search limited to position 0 tests whether the call begins with the name.
        if (call.rfind("StopSoundInput", 0) == 0 || call.rfind("StartSoundInput", 0) == 0 ||
            call.rfind("SetAudioStreamingStatus", 0) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<std::string> outputCalls(const testengine::TestEngineControl& e) {
    std::vector<std::string> found;
    for (const std::string& call : e.calls()) {
        // The name may stand anywhere in the call, since setting the volume begins with a
        // lower-case "set" and not with the name.
        if (call.find("SoundOutput") != std::string::npos) {
            found.push_back(call);
        }
    }
    return found;
}

void selectRow(QComboBox* menu, const QString& text) {
    const int row = menu->findText(text);
    // A missing row would give -1, which the menus accept as "no row", so it is caught here. The
    // assertion leaves only this helper; the test itself continues.
    ASSERT_GE(row, 0) << text.toStdString();
    ControlValue::setRow(menu, row);
}

// What the SDR link does when the SDR program reports its receivers: the streaming rows are
// replaced by numbered ones, the selected row kept.
void reportReceivers(receive::SoundDevices& sound, int count) {
    QStringList rows;
    for (const QString& row : sound.inputRows()) {
        if (row.left(9) != QLatin1String("Streaming")) {
            rows << row;
        }
    }
    for (int i = 0; i < count; ++i) {
        rows << QStringLiteral("Streaming %1").arg(i);
    }
    // The streaming rows come after the devices, so replacing them does not move a selected device
    // to another row number.
    sound.setInputRows(rows, sound.inputRow(), false);
}

} // namespace

TEST(ReceiveSound, TheMenusHoldTheDevicesWithChannelsAndTheStream) {
    TestStation s(devices);
    auto& w = s.window();
    QStringList inputs, outputs;
    for (int i = 0; i < w.SoundInputPopupMenu->count(); ++i) {
        inputs << w.SoundInputPopupMenu->itemText(i);
    }
    for (int i = 0; i < w.SoundOutputPopupMenu->count(); ++i) {
        outputs << w.SoundOutputPopupMenu->itemText(i);
    }
    EXPECT_EQ(inputs, (QStringList{"Mic", "Headset", "Streaming"}));
    EXPECT_EQ(outputs, (QStringList{"Speakers", "Headset"}));
    // Nothing has cleared the log yet, so it still holds the calls made while the station was
    // starting.
    const std::vector<std::string> names = s.engine().callNames();
    const auto started = std::find(names.begin(), names.end(), "StartSoundInput");
    const auto listed = std::find(names.begin(), names.end(), "BuildSoundDeviceList");
    EXPECT_LT(started, listed) << "sound input starts before the list is read";
    EXPECT_EQ(s.engine().callsTo("StartSoundInput").front(), "StartSoundInput(0)");
}

TEST(ReceiveSound, InputTransitionsGiveTheExactEngineCallsAndSdrCommands) {
    TestStation s(devices);
    auto& w = s.window();
    auto& n = s.neighbours();
    struct Step {
        std::function<void()> action;
        std::vector<std::string> engine;
        QStringList sdr;
        const char* prefix;
        const char* why;
    };
    QComboBox* menu = w.SoundInputPopupMenu;
    // Each step starts where the one before it ended. Input is stopped first in every case. The
    // streaming status is then 0 for a device, 1 for the plain stream and the receiver number plus
    // one for a receiver, so "Streaming 3" sends 4. Leaving a receiver sends its stop command with
    // the old prefix before the new one is started. The rate is 0 until the first stream raises it
    // to 48000, and it keeps that value on the way back to a device.
    const std::vector<Step> steps{
        {[&] { selectRow(menu, "Headset"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(0, 0)", "StartSoundInput(1)"},
         {"staud:0"},
         "",
         "device to device: a stop command all the same, with the rate as it is"},
        {[&] { selectRow(menu, "Streaming"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(1, 48000)"},
         {"staud:1"},
         "",
         "device to the plain stream"},
        {[&] { selectRow(menu, "Headset"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(0, 48000)", "StartSoundInput(1)"},
         {"staud:0"},
         "",
         "plain stream to device"},
        {[&] {
             // The numbered rows must exist before one of them can be selected. The menu then
             // holds Mic, Headset and Streaming 0 to 3.
             reportReceivers(s.window().station().receiveCore().sound(), 4);
             selectRow(menu, "Streaming 1");
         },
         {"StopSoundInput()", "SetAudioStreamingStatus(2, 48000)"},
         {"01staud:1"},
         "01",
         "device to receiver 1"},
        {[&] { selectRow(menu, "Streaming 3"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(4, 48000)"},
         {"01staud:0", "03staud:1"},
         "03",
         "receiver 1 to receiver 3"},
        {[&] { selectRow(menu, "Streaming 0"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(1, 48000)"},
         {"03staud:0", "00staud:1"},
         "00",
         "receiver 0: the plain stream's source with a prefix"},
        {[&] { selectRow(menu, "Mic"); },
         {"StopSoundInput()", "SetAudioStreamingStatus(0, 48000)", "StartSoundInput(0)"},
         {"00staud:0"},
         "",
         "receiver 0 to device"},
        {[&] { ControlValue::setRow(menu, -1); },
         {"StopSoundInput()", "SetAudioStreamingStatus(0, 48000)"},
         {"staud:0"},
         "",
         "no row: input stopped and not restarted"},
    };
    for (const Step& step : steps) {
        // Both logs are emptied before the action, so each step is compared only with what it
        // caused itself.
        s.engine().clearCalls();
        n.clear();
        step.action();
        EXPECT_EQ(inputCalls(s.engine()), step.engine) << step.why;
        EXPECT_EQ(n.sdr, step.sdr) << step.why;
        EXPECT_EQ(s.state().vrxChString, QString::fromLatin1(step.prefix)) << step.why;
        // The stored device name follows the menu, and with no row selected it becomes empty.
        EXPECT_EQ(s.app().settings().receive.defaultSoundInputDevice, menu->currentText()) << step.why;
    }
}

TEST(ReceiveSound, AStreamRateBelow12000BecomesAndStays48000) {
    TestStation s(devices);
    auto& w = s.window();
    struct Case {
        std::int64_t rate;
        std::int64_t sent;
    };
    // 12000 is the lowest rate that is kept. 11025 and the unset rate 0 are both replaced by
    // 48000.
    for (const Case& c : {Case{12000, 12000}, Case{11025, 48000}, Case{0, 48000}, Case{96000, 96000}}) {
        // Going back to a device first makes the choice of the stream a real change in every
        // round.
        ControlValue::setRow(w.SoundInputPopupMenu, 0);
        s.state().audioStreamRate = c.rate;
        s.engine().clearCalls();
        selectRow(w.SoundInputPopupMenu, "Streaming");
        EXPECT_EQ(s.engine().callsTo("SetAudioStreamingStatus").back(),
                  "SetAudioStreamingStatus(1, " + std::to_string(c.sent) + ")");
        // The replacement is also written back to the state, so later transitions send the
        // corrected rate.
        EXPECT_EQ(s.state().audioStreamRate, c.sent);
    }
}

TEST(ReceiveSound, WithoutInputDevicesTheStationStartsOnTheStream) {
    // The only device has no input, which leaves the stream as the single row of the input menu.
    TestStation s([](testengine::TestEngineControl& e) { e.addDevice({2, 0, 2, 0, 2, 0, "Speakers"}); });
    EXPECT_EQ(s.window().SoundInputPopupMenu->currentText(), QStringLiteral("Streaming"));
    EXPECT_EQ(s.engine().callsTo("SetAudioStreamingStatus").back(), "SetAudioStreamingStatus(1, 48000)");
}

// A stored stream is not resumed: input falls back to row 0, Mic. The stored output device is
// found again at row 1, which shows that the fallback concerns the stream alone.
TEST(ReceiveSound, AStoredStreamingRowStartsOnTheFirstDevice) {
    TestStation s(devices, [](App& app) {
        app.settings().receive.defaultSoundInputDevice = QStringLiteral("Streaming");
        app.settings().receive.defaultSoundOutputDevice = QStringLiteral("Headset");
    });
    EXPECT_EQ(s.window().SoundInputPopupMenu->currentIndex(), 0);
    EXPECT_EQ(s.window().SoundOutputPopupMenu->currentIndex(), 1);
}

TEST(ReceiveSound, OutputDeviceAndVolume) {
    TestStation s(devices, [](App& app) { app.settings().receive.prefsOutputVolume = 0.5; });
    auto& w = s.window();
    // The device opens with volume 0 because the slider has not yet received the stored value.
    // Setting the slider then sends 0.5.
    EXPECT_EQ(outputCalls(s.engine()),
              (std::vector<std::string>{"StopSoundOutput()", "StartSoundOutput(0, 0)",
                                        "setSoundOutputVolume(0.5)"}))
        << "the device opens before the stored volume reaches the slider";
    // The slider counts in thousandths, so 0.5 is 500, and 250 further down is sent as 0.25.
    EXPECT_EQ(w.OutputVolumeSlider->value(), 500);

    s.engine().clearCalls();
    selectRow(w.SoundOutputPopupMenu, "Headset");
    // By now the volume is known, so the new device opens with it and no separate volume call
    // follows.
    EXPECT_EQ(outputCalls(s.engine()),
              (std::vector<std::string>{"StopSoundOutput()", "StartSoundOutput(1, 0.5)"}));
    EXPECT_EQ(s.app().settings().receive.defaultSoundOutputDevice, QStringLiteral("Headset"));

    s.engine().clearCalls();
    ControlValue::setValue(w.OutputVolumeSlider, 250);
    EXPECT_EQ(outputCalls(s.engine()), std::vector<std::string>{"setSoundOutputVolume(0.25)"});
    EXPECT_EQ(s.app().settings().receive.prefsOutputVolume, 0.25);

    s.engine().clearCalls();
    // With no row the output is stopped and not opened again, and the stored name is emptied.
    ControlValue::setRow(w.SoundOutputPopupMenu, -1);
    EXPECT_EQ(outputCalls(s.engine()), std::vector<std::string>{"StopSoundOutput()"});
    EXPECT_EQ(s.app().settings().receive.defaultSoundOutputDevice, QString());
}

// The slider counts in hundredths, so 37 is sent as 0.37. The first argument is the row number,
// and the stream's row 2 is sent although only two input devices, 0 and 1, come before it. The log
// is not cleared, so the exact list also shows that neither starting up nor changing the row sends
// a gain.
TEST(ReceiveSound, InputGainGoesToTheSelectedRowWhateverItIs) {
    TestStation s(devices);
    auto& w = s.window();
    selectRow(w.SoundInputPopupMenu, "Headset");
    ControlValue::setValue(w.InputGainSlider, 37);
    selectRow(w.SoundInputPopupMenu, "Streaming");
    ControlValue::setValue(w.InputGainSlider, 50);
    EXPECT_THAT(s.engine().callsTo("SetInputGain"),
                ElementsAre("SetInputGain(1, 0.37)", "SetInputGain(2, 0.5)"));
}
