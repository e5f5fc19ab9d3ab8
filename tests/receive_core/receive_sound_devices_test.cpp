// The sound devices as state of receive's core, without a window: the rows the opening lists and the
// stored devices it chooses, a choice applied only when it changes, rows replaced by the SDR link
// applied only when asked, the output opened at the volume last set, and the stream stopped at the
// closing only when it is the input. The test engine records every call.
#include "ReceiveCoreFakes.h"
#include "common/ReceiveSettings.h"
#include "engine/SstvEngineApi.h"
#include "receive/ReceiveState.h"
#include "receive/Reception.h"
#include "receive/SoundDevices.h"
#include "testengine/TestEngineControl.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using receive_core_test::RecordingNeighbours;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The engine calls about the sound devices, in order.
std::vector<std::string> soundCalls(const testengine::TestEngineControl& e) {
    // Whole names are compared, so a call that is not listed here, such as BuildSoundDeviceList,
    // drops out of the expected sequences.
    static const char* const kEntries[] = {"StartSoundInput",  "StopSoundInput",  "SetAudioStreamingStatus",
                                           "SetInputGain",     "StartSoundOutput", "StopSoundOutput",
                                           "setSoundOutputVolume", "CloseUdpAudioListener"};
    std::vector<std::string> found;
    for (const std::string& call : e.calls()) {
        // A recorded call reads like "SetInputGain(4, 0.25)"; the text before the parenthesis is
        // its name. Without a parenthesis find gives npos and the whole string is the name.
        const std::string name = call.substr(0, call.find('('));
        if (std::find(std::begin(kEntries), std::end(kEntries), name) != std::end(kEntries)) {
            // The call is kept with its arguments, so the tests compare the row, status and volume
            // too.
            found.push_back(call);
        }
    }
    return found;
}

class SoundDevicesTest : public ::testing::Test {
protected:
    SoundDevicesTest() : engine_(QString::fromStdString(control_.path())) {
        control_.reset();
        // The raw pointer is taken before the move empties the unique_ptr; the Reception receives
        // the ownership and the tests read the records through neighbours_.
        auto neighbours = std::make_unique<RecordingNeighbours>();
        neighbours_ = neighbours.get();
        reception_ = std::make_unique<receive::Reception>(
            state_, settings_, [this]() -> engine::SstvEngineApi& { return engine_; }, std::move(neighbours));
        QObject::connect(&sound(), &receive::SoundDevices::inputChanged, [this] { ++inputShown_; });
        QObject::connect(&sound(), &receive::SoundDevices::outputChanged, [this] { ++outputShown_; });
    }

    receive::SoundDevices& sound() { return reception_->sound(); }

    // Two input devices of the same name, one output, one device with both and one with neither.
    void addDevices() {
        // The second number makes a device an input when it is not 0, the third an output, as the
        // rows expected below show.
        control_.addDevice({1, 1, 0, 1, 0, 0, "Mic"});
        control_.addDevice({2, 0, 2, 0, 2, 0, "Speakers"});
        control_.addDevice({3, 1, 2, 3, 3, 1, "Headset"});
        control_.addDevice({4, 0, 0, 0, 0, 0, "Dead"});
        control_.addDevice({5, 2, 0, 5, 0, 0, "Mic"});
    }

    // Input starts before the device list is built, and the count the engine returns goes to
    // listDevices. Tests that look only at later calls clear the record afterwards.
    void open() {
        sound().ForceStartSoundInput();
        const std::int64_t count = engine_.BuildSoundDeviceList();
        sound().listDevices(count);
    }

    // The order of declaration matters: engine_ is built from control_'s path, and reception_
    // comes after the engine, state and settings it uses, so it is destroyed before them.
    testengine::TestEngineControl control_;
    engine::SstvEngineApi engine_;
    receive::ReceiveState state_;
    ReceiveSettings settings_;
    RecordingNeighbours* neighbours_ = nullptr;
    std::unique_ptr<receive::Reception> reception_;
    int inputShown_ = 0;
    int outputShown_ = 0;
};

TEST_F(SoundDevicesTest, TheOpeningListsTheDevicesAndChoosesTheStoredOnes) {
    struct Case {
        const char* storedInput;
        const char* storedOutput;
        int inputRow;
        int outputRow;
        const char* why;
    };
    // With the rows Mic, Headset, Mic, Streaming, the name Mic fits rows 0 and 2 and row 2 is
    // expected. Streaming is row 3, yet row 0 is expected for it.
    const Case cases[] = {
        {"Headset", "Headset", 1, 1, "both found"},
        {"Mic", "Speakers", 2, 0, "the last row that carries the name wins"},
        {"Gone", "Gone", 0, 0, "a device no longer there: the first row"},
        {"Streaming", "", 0, 0, "the stored stream is not looked for: the first device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case needs an empty record and a fresh device list, because the calls are compared
        // as one exact sequence.
        control_.reset();
        addDevices();
        // Local state and settings keep the cases apart: choosing a device writes its name back
        // into the settings, which would change what the next case looks for.
        receive::ReceiveState state;
        ReceiveSettings settings;
        settings.defaultSoundInputDevice = QString::fromLatin1(c.storedInput);
        settings.defaultSoundOutputDevice = QString::fromLatin1(c.storedOutput);
        receive::Reception reception(state, settings, [this]() -> engine::SstvEngineApi& { return engine_; },
                                     std::make_unique<RecordingNeighbours>());
        receive::SoundDevices& s = reception.sound();
        s.ForceStartSoundInput();
        s.listDevices(engine_.BuildSoundDeviceList());

        EXPECT_EQ(s.inputRows(), (QStringList{"Mic", "Headset", "Mic", "Streaming"}));
        EXPECT_EQ(s.outputRows(), (QStringList{"Speakers", "Headset"}));
        EXPECT_EQ(s.inputRow(), c.inputRow);
        EXPECT_EQ(s.outputRow(), c.outputRow);
        // An ID is the device's zero-based place among the five added: the inputs are the first,
        // third and fifth. The Streaming row has no ID, so there are four rows but three IDs.
        EXPECT_EQ(state.soundInputDeviceIDs, (std::vector<std::int64_t>{0, 2, 4}));
        EXPECT_EQ(state.soundOutputDeviceIDs, (std::vector<std::int64_t>{1, 2}));
        EXPECT_THAT(soundCalls(control_),
                    ElementsAre("StartSoundInput(0)", "StopSoundInput()", "SetAudioStreamingStatus(0, 0)",
                                "StartSoundInput(" + std::to_string(c.inputRow) + ")", "StopSoundOutput()",
                                "StartSoundOutput(" + std::to_string(c.outputRow) + ", 0)"))
            << "sound input starts on the first row before the list is read; the output opens silent";
        // The chosen devices are stored as the user's choice would store them.
        EXPECT_EQ(settings.defaultSoundInputDevice, s.inputRows()[c.inputRow]);
        // A stored name that was not found is therefore overwritten: in the third case Gone
        // becomes Mic for the input and Speakers for the output.
        EXPECT_EQ(settings.defaultSoundOutputDevice, s.outputRows()[c.outputRow]);
    }
}

TEST_F(SoundDevicesTest, WithoutDevicesTheInputIsTheStreamAndNoOutputOpens) {
    open();
    EXPECT_EQ(sound().inputRows(), QStringList{"Streaming"});
    EXPECT_EQ(sound().inputRow(), 0);
    EXPECT_TRUE(sound().outputRows().isEmpty());
    // Row -1 stands for no selection, as there is no output row to fall back on; the input still
    // has its Streaming row.
    EXPECT_EQ(sound().outputRow(), -1);
    EXPECT_THAT(soundCalls(control_),
                ElementsAre("StartSoundInput(0)", "StopSoundInput()", "SetAudioStreamingStatus(1, 48000)"));
    // The plain Streaming row sends the SDR command without a number in front; a numbered row puts
    // its two-digit number there.
    EXPECT_EQ(neighbours_->sdr, QStringList{"staud:1"});
    EXPECT_GE(inputShown_, 1) << "the rows are shown";
}

TEST_F(SoundDevicesTest, AChoiceIsAppliedWhenItChangesAndReplacedRowsOnlyWhenAsked) {
    addDevices();
    open();
    // Five rows, so the last valid index is 4; the two numbered streams take the place of the
    // single Streaming row.
    const QStringList numbered{"Mic", "Headset", "Mic", "Streaming 0", "Streaming 1"};
    // The opening has left calls, SDR commands and signals behind; all three records start again
    // so that only the choices below count.
    control_.clearCalls();
    neighbours_->sdr.clear();
    inputShown_ = 0;

    sound().selectInputRow(0);
    EXPECT_THAT(soundCalls(control_), IsEmpty()) << "the row already selected";

    // The last argument decides whether the new selection is applied. With false the row and its
    // text change and one signal is sent, but the engine hears nothing.
    sound().setInputRows(numbered, 4, false);
    EXPECT_EQ(sound().inputText(), QStringLiteral("Streaming 1"));
    EXPECT_THAT(soundCalls(control_), IsEmpty()) << "rows replaced quietly";
    EXPECT_EQ(inputShown_, 1);

    sound().setInputRows(numbered, 4, true);
    EXPECT_THAT(soundCalls(control_), ElementsAre("StopSoundInput()", "SetAudioStreamingStatus(2, 48000)"))
        << "applied although the row did not change";
    // The number in "Streaming 1" becomes the prefix 01, kept in vrxChString; the engine gets
    // status 2, where the plain Streaming row gave 1.
    EXPECT_EQ(neighbours_->sdr, QStringList{"01staud:1"});
    EXPECT_EQ(state_.vrxChString, QStringLiteral("01"));
    EXPECT_EQ(settings_.defaultSoundInputDevice, QStringLiteral("Streaming 1"));

    control_.clearCalls();
    sound().SetInputGainLevel(0.25);
    EXPECT_THAT(soundCalls(control_), ElementsAre("SetInputGain(4, 0.25)")) << "the gain of the selected row";

    control_.clearCalls();
    neighbours_->sdr.clear();
    // The prefix 01 of the stream being left is still used for its stop command, and the stored
    // device becomes an empty name.
    sound().selectInputRow(99);
    EXPECT_EQ(sound().inputRow(), -1) << "a row outside the rows selects none";
    EXPECT_THAT(soundCalls(control_), ElementsAre("StopSoundInput()", "SetAudioStreamingStatus(0, 48000)"))
        << "input stopped and not restarted";
    EXPECT_EQ(neighbours_->sdr, QStringList{"01staud:0"});
    EXPECT_EQ(settings_.defaultSoundInputDevice, QString());
}

TEST_F(SoundDevicesTest, TheOutputOpensAtTheVolumeLastSet) {
    addDevices();
    open();
    control_.clearCalls();

    // Four calls, four engine calls: the volume is set, row 1 stops the old output and opens at
    // 0.5, the repeated row 1 does nothing, and row -1 only stops.
    sound().SetOutputVolume(0.5);
    sound().selectOutputRow(1);
    sound().selectOutputRow(1);
    sound().selectOutputRow(-1);
    EXPECT_THAT(soundCalls(control_), ElementsAre("setSoundOutputVolume(0.5)", "StopSoundOutput()",
                                                  "StartSoundOutput(1, 0.5)", "StopSoundOutput()"));
    EXPECT_EQ(settings_.prefsOutputVolume, 0.5);
    EXPECT_EQ(settings_.defaultSoundOutputDevice, QString()) << "no row stores no device";
}

TEST_F(SoundDevicesTest, TheClosingStopsTheStreamOnlyWhenItIsTheInput) {
    addDevices();
    open();
    // The row to make the input, and the SDR commands expected when the reception then closes.
    struct Case {
        int row;
        QStringList sdr;
    };
    const QStringList rows{"Mic", "Streaming 2", "Streaming"};
    for (const Case& c : {Case{0, {}}, Case{1, {"02staud:0"}}, Case{2, {"staud:0"}}}) {
        // The row is applied first and the records cleared after it, so that only what close()
        // does is compared. The same reception is closed once per case, so close() has to work
        // repeatedly.
        sound().setInputRows(rows, c.row, true);
        control_.clearCalls();
        neighbours_->sdr.clear();
        reception_->close();
        // The UDP listener is closed whatever the input is; the difference between a device and a
        // stream shows only in the SDR commands.
        EXPECT_THAT(soundCalls(control_), ElementsAre("CloseUdpAudioListener()"));
        EXPECT_EQ(neighbours_->sdr, c.sdr) << rows[c.row].toStdString();
    }
}

} // namespace
