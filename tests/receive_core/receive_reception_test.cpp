// Receive's core without a window: the decode state machine on the test engine's status, what it
// tells the neighbours (the status messages, the reception's events) and what it hands the display,
// the receive mode and the two "Auto" switches. A recorder stands in for the rest of the station
// and another for the page.
#include "ReceiveCoreFakes.h"
#include "common/ReceiveSettings.h"
#include "engine/SstvEngineApi.h"
#include "receive/ReceiveState.h"
#include "receive/Reception.h"
#include "sstvengine.h"
#include "testengine/TestEngineControl.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using receive_core_test::RecordingNeighbours;

// Every request to the page, in order, as one line each.
class RecordingDisplay : public receive::ReceptionDisplay {
public:
    // Each line starts with a word for its kind, so a test can filter one kind out, count exact
    // lines or compare the positions of two.
    QStringList shown;

    void showDecodeState(const QString& text) override { shown << "state " + text; }
    void showLastOffset(const QString& text) override { shown << "offset " + text; }
    void showThreshold(const QString& text) override { shown << "threshold " + text; }
    void showNote(const QString& text) override { shown << "note " + text; }
    void showTitle(const QString&) override {} // every tick: the status tests read it on the page
    void resetOffsetForNewPicture() override { shown << QStringLiteral("reset offset"); }
    void resetSkewForNewPicture() override { shown << QStringLiteral("reset skew"); }
    void applyAutomaticTuning(double skew, double offset) override {
        // arg() writes a double in its shortest form, so 1.5 and -2.0 are recorded as "tune 1.5
        // -2".
        shown << QStringLiteral("tune %1 %2").arg(skew).arg(offset);
    }
};

// Connects a real Reception to the test engine and the two recorders. Tests set the engine's
// status through control_, run one poll with tick() and then look at what was recorded.
class ReceptionTest : public ::testing::Test {
protected:
    ReceptionTest() : engine_(QString::fromStdString(control_.path())) {
        control_.reset();
        // Modes are added in row order, 0 to 2. Rows 1 and 2 share code 60 on purpose: an index
        // from the engine tells them apart, a code alone does not.
        control_.addMode(44, 256, 446.446, 320, "Martin M1");
        control_.addMode(60, 256, 428.22, 320, "Scottie S1");
        control_.addMode(60, 256, 428.22, 320, "Scottie S1 (second)");
        auto neighbours = std::make_unique<RecordingNeighbours>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. Reception
        // then owns the recorder, so neighbours_ is valid only while reception_ lives.
        neighbours_ = neighbours.get();
        reception_ = std::make_unique<receive::Reception>(
            state_, settings_, [this]() -> engine::SstvEngineApi& { return engine_; }, std::move(neighbours));
        state_.open(engine_);
        reception_->BuildSstvModesList();
        // Calls made while setting up are dropped, so a test can compare complete call lists with
        // its own actions.
        control_.clearCalls();
    }

    // One poll of the engine. Only the decode state is set here; other status values are set by
    // the test beforehand, so they must be in place before the tick that should see them.
    void tick(std::uint32_t decodeState) {
        control_.setStatusU32(SSTV_STATUS_DECODE_STATE, decodeState);
        reception_->UpdateStatus(display_);
    }

    // The order of these members matters: control_ comes first because engine_ is built from its
    // path, and reception_ comes last so that it is destroyed before the state, settings, engine
    // and display it works with.
    testengine::TestEngineControl control_;
    engine::SstvEngineApi engine_;
    receive::ReceiveState state_;
    ReceiveSettings settings_;
    RecordingNeighbours* neighbours_ = nullptr;
    RecordingDisplay display_;
    std::unique_ptr<receive::Reception> reception_;
};

TEST_F(ReceptionTest, APictureFromItsStartToItsEndIsAnnouncedInItsModeAndEndedOnce) {
    settings_.prefsAutoSkew = true;
    control_.setStatusU32(SSTV_STATUS_VIS_CODE, 60);
    control_.setStatusU32(SSTV_STATUS_MODE_INDEX, 1);
    // Three different numbers, so the "tune 1.5 -2" expected below can only come from the
    // automatic skew and offset values and not from the offset in use.
    control_.setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, -12.4);
    control_.setStatusDouble(SSTV_STATUS_AUTO_SKEW_VALUE, 1.5);
    control_.setStatusDouble(SSTV_STATUS_AUTO_OFFSET_VALUE, -2.0);

    tick(SSTV_DECODE_WAITING_FOR_VIS);
    control_.setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    tick(SSTV_DECODE_STARTING);
    control_.setStatusU32(SSTV_STATUS_NUM_LINES_RECEIVED, 17);
    tick(SSTV_DECODE_RECEIVING);
    // Taken between the receiving tick and the end, so it is the time recorded while lines were
    // arriving.
    const double start = state_.imageStartTimestamp;
    tick(SSTV_DECODE_FINISHED);
    tick(SSTV_DECODE_FINISHED); // the engine has not yet taken the idle state

    // The engine's mode becomes the selected row before the start is announced in its name.
    EXPECT_EQ(reception_->modeRow(), 1);
    EXPECT_EQ(settings_.prefsLastSstvMode, 1);
    EXPECT_EQ(control_.callsTo("ChangeSstvMode"), std::vector<std::string>{"ChangeSstvMode(1)"});
    // Exactly three messages although the finished state is polled twice; a second RXSTOP would
    // make it four. Only the start of the first one is compared.
    ASSERT_EQ(neighbours_->udp.size(), 3);
    EXPECT_TRUE(neighbours_->udp[0].startsWith(QStringLiteral("FREQOFFSET"))) << neighbours_->udp[0].toStdString();
    EXPECT_EQ(neighbours_->udp.mid(1), (QStringList{"RXSTART Scottie S1", "RXSTOP"}));
    EXPECT_EQ(neighbours_->events, (QStringList{"waitingForVis", "receivingLines", "pictureFinished"}));
    EXPECT_GT(start, 0.0) << "the first line records the picture's start";
    // Counted under the mode's code, 60, not its row, and value() gives 0 when the code has no
    // entry yet.
    EXPECT_EQ(settings_.receivedModesDict.value(60), 1) << "counted once";
    EXPECT_EQ(display_.shown.count(QStringLiteral("tune 1.5 -2")), 1);
    EXPECT_EQ(display_.shown.count(QStringLiteral("reset offset")), 1);
    // The two resets must be neighbours with the offset first. If the skew reset were missing,
    // indexOf would give -1 and the right side -2, which matches no position.
    EXPECT_EQ(display_.shown.indexOf(QStringLiteral("reset offset")),
              display_.shown.indexOf(QStringLiteral("reset skew")) - 1);
    EXPECT_EQ(control_.callsTo("SetSstvDecodeState").size(), 2u) << "back to idle on each tick at the end";
}

TEST_F(ReceptionTest, AnInputThatStopsDeliveringIsSaidUntilItHearsAgain) {
    tick(SSTV_DECODE_WAITING_FOR_VIS);
    control_.setStatusU32(SSTV_STATUS_SOUND_INPUT_LOST, 1);
    tick(SSTV_DECODE_WAITING_FOR_VIS);
    tick(SSTV_DECODE_WAITING_FOR_VIS);
    control_.setStatusU32(SSTV_STATUS_SOUND_INPUT_LOST, 0);
    tick(SSTV_DECODE_WAITING_FOR_VIS);

    // The decode state is the same in all four ticks, so only the lost-input flag changes the
    // text. The line is sent again on each tick, not just when it changes, hence two equal lines
    // in the middle.
    const QString lost = QStringLiteral("state No sound from the input: trying again");
    EXPECT_EQ(display_.shown.filter(QStringLiteral("state ")),
              (QStringList{"state Waiting for VIS Code", lost, lost, "state Waiting for VIS Code"}));
}

TEST_F(ReceptionTest, ANoiseAbortIsToldOnceAndSendsNoStop) {
    control_.setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    // The picture has to be under way first, so that the abort has something to end; the second
    // abort tick then finds it already ended.
    tick(SSTV_DECODE_RECEIVING);
    tick(SSTV_DECODE_NOISE_ABORT);
    tick(SSTV_DECODE_NOISE_ABORT);

    EXPECT_EQ(neighbours_->events.count(QStringLiteral("pictureAborted")), 1);
    EXPECT_FALSE(neighbours_->udp.contains(QStringLiteral("RXSTOP")));
}

TEST_F(ReceptionTest, ANewPictureWaitsWhileATransmissionRuns) {
    neighbours_->transmitting = true;
    // The flag is set once and not renewed before the second tick, so the core has to leave the
    // new picture pending during the transmission instead of using it up or dropping it.
    control_.setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    tick(SSTV_DECODE_STARTING);
    EXPECT_TRUE(neighbours_->udp.isEmpty());

    neighbours_->transmitting = false;
    tick(SSTV_DECODE_STARTING);
    EXPECT_EQ(neighbours_->udp.count(QStringLiteral("RXSTART Martin M1")), 1);
}

TEST_F(ReceptionTest, AnIgnoredVisCodeSelectsItsModeOnlyWithAutoModeAndNoTransmission) {
    struct Case {
        bool autoMode;
        bool transmitting;
        int row;
    };
    // Automatic mode must be on and no transmission running for the row to change; either
    // condition failing leaves it at -1.
    for (const Case c : {Case{true, false, 2}, Case{false, false, -1}, Case{true, true, -1}}) {
        // The first case ends on row 2, so the selection and the recorded lines are cleared for
        // each case; otherwise a later one could pass or fail on what an earlier one left.
        reception_->selectModeRow(-1);
        reception_->setAutoMode(c.autoMode);
        neighbours_->transmitting = c.transmitting;
        display_.shown.clear();
        // The status carries the code plus one: 61 stands for code 60, which rows 1 and 2 share.
        control_.setStatusU32(SSTV_STATUS_DID_IGNORE_VIS_MODE, 61);
        tick(SSTV_DECODE_WAITING_FOR_VIS);

        // With two modes of one code the last is named and selected.
        EXPECT_EQ(reception_->modeRow(), c.row) << c.autoMode << c.transmitting;
        // The note is expected in all three cases, even where the mode is not selected. value(0)
        // gives an empty string when there is no note, so the check fails without reading outside
        // the list.
        EXPECT_TRUE(display_.shown.filter(QStringLiteral("note ")).value(0).contains("Scottie S1 (second)"))
            << display_.shown.join(" | ").toStdString();
    }
}

TEST_F(ReceptionTest, TheSelectedModeAndTheSwitchesAreStoredAndHandedToTheEngine) {
    EXPECT_EQ(reception_->modeRow(), -1);
    reception_->StartDecode();
    EXPECT_TRUE(control_.callsTo("StartSstvDecode").empty()) << "no mode, no start";
    EXPECT_TRUE(neighbours_->udp.isEmpty());

    QList<int> shownRows;
    QObject::connect(reception_.get(), &receive::Reception::modeRowChanged, [&](int row) { shownRows << row; });
    reception_->selectModeRow(2);
    reception_->selectModeRow(2); // no change: nothing again
    reception_->selectModeRow(7); // outside the list: none
    // Three selections give two signals: the repeat is silent, and row 7 turns into -1. The engine
    // hears only of row 2, as there is no mode to send for -1, while the stored setting does
    // follow to -1.
    EXPECT_EQ(shownRows, (QList<int>{2, -1}));
    EXPECT_EQ(control_.callsTo("ChangeSstvMode"), std::vector<std::string>{"ChangeSstvMode(2)"});
    EXPECT_EQ(settings_.prefsLastSstvMode, -1);
    EXPECT_EQ(reception_->modeName(), QString());

    reception_->selectEngineMode(9); // an index the engine's list does not have changes nothing
    EXPECT_EQ(reception_->modeRow(), -1);
    reception_->selectModeRow(0);
    EXPECT_EQ(reception_->modeName(), QStringLiteral("Martin M1"));
    reception_->StartDecode();
    reception_->StopDecode();
    EXPECT_EQ(control_.callsTo("StartSstvDecode"), std::vector<std::string>{"StartSstvDecode(0)"});
    // The start refused earlier sent nothing, so these two messages belong to the one start and
    // stop that had a mode selected.
    EXPECT_EQ(neighbours_->udp, (QStringList{"MANUALRXSTART", "MANUALRXSTOP"}));

    // Each switch goes both to the settings and to the engine, which gets it as 0 or 1.
    reception_->setAutoMode(false);
    reception_->setAutoReceive(true);
    EXPECT_FALSE(settings_.prefsAutoMode);
    EXPECT_TRUE(settings_.prefsAutoReceive);
    EXPECT_EQ(control_.callsTo("SstvAutoMode"), std::vector<std::string>{"SstvAutoMode(0)"});
    EXPECT_EQ(control_.callsTo("SstvAutoReceive"), std::vector<std::string>{"SstvAutoReceive(1)"});
}

TEST_F(ReceptionTest, ThePollsReadingsStayWithinTheirRanges) {
    struct Case {
        std::int64_t reported;
        std::int64_t shown;
    };
    // Readings are held to 0 through 32767: -5 is shown as 0 and 40000 as 32767, while 1234 passes
    // unchanged.
    for (const Case& c : {Case{-5, 0}, Case{1234, 1234}, Case{40000, 32767}}) {
        control_.setResult("GetCurrentInputVolume", c.reported);
        EXPECT_EQ(reception_->inputLevel(), c.shown) << c.reported;
    }
    // The spectrum asks for no more columns than the levels hold, whatever the view's width.
    const auto held = std::int64_t(state_.spectrumDbBuf.size());
    // With an empty buffer the limit would be 0 and the check below would show nothing useful.
    ASSERT_GT(held, 0);
    // The engine fills a block the caller provides, so asking for more columns than the buffer
    // holds would write past its end. The larger request is cut to the buffer's size, and 12 goes
    // through as it is.
    reception_->fetchSpectrum(held + 500);
    reception_->fetchSpectrum(12);
    EXPECT_EQ(control_.callsTo("GetSstvSpectrum"),
              (std::vector<std::string>{"GetSstvSpectrum(" + std::to_string(held) + ", 800, 2600, -120, 0, block)",
                                        "GetSstvSpectrum(12, 800, 2600, -120, 0, block)"}));
}

} // namespace
