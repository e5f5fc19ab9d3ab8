// Receiving's state as the station keeps it for one main window, without a window: what the opening
// makes of it on the engine, and what the other subsystems' ports read of it (the status snapshot,
// the picture's start).
#include "engine/SstvEngineApi.h"
#include "receive/ReceiveState.h"
#include "testengine/TestEngineControl.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ReceiveStateTest : public ::testing::Test {
protected:
    ReceiveStateTest() : engine_(QString::fromStdString(control_.path())) {
        control_.reset();
        control_.addMode(44, 256, 446.446, 320, "Martin M1");
        control_.addMode(8, 240, 150.0, 320, "Robot 36");
    }

    testengine::TestEngineControl control_;
    engine::SstvEngineApi engine_;
    receive::ReceiveState state_;
};

TEST_F(ReceiveStateTest, BeforeTheOpeningThereIsNoSnapshotToReadAndTheOpeningMakesOneOnTheEngine) {
    EXPECT_EQ(state_.snapshot(), nullptr);
    EXPECT_THROW(state_.status(), std::logic_error);
    EXPECT_EQ(state_.figureOfMerit(), 0.0);

    state_.imageStartTimestamp = 1700000000.0; // a start left from an earlier window's picture
    state_.open(engine_);

    ASSERT_NE(state_.snapshot(), nullptr);
    EXPECT_EQ(&state_.status(), state_.snapshot());
    EXPECT_EQ(state_.takeImageStartTimestamp(), 0.0);
    // The engine fills 32,768 bytes of levels on each tick: a shorter buffer would be overrun.
    EXPECT_EQ(state_.spectrumDbBuf.size() * sizeof(double), 32768u);
    // The mode list is fetched by the mode menu, on the snapshot the opening made.
    state_.status().getVisModes();
    EXPECT_EQ(state_.snapshot()->modeNames(), (QStringList{"Martin M1", "Robot 36"}));
}

TEST_F(ReceiveStateTest, APicturesStartIsReadOnceSoOnePictureIsNamedAfterIt) {
    state_.open(engine_);
    state_.imageStartTimestamp = 1700000123.5;

    EXPECT_EQ(state_.takeImageStartTimestamp(), 1700000123.5);
    EXPECT_EQ(state_.takeImageStartTimestamp(), 0.0);
}

} // namespace
