// Keying for CW and the tone on the test engine, without a window: PTT is raised before the engine
// is handed anything to send, and dropped when the tone stops.
#include "transmit/CwTone.h"
#include "transmit_core/TransmitCoreFakes.h"

#include <gtest/gtest.h>

using namespace transmit_test;

namespace {

TEST(CwKeying, TheCwButtonsKeyPttBeforeTheEngineSends) {
    testengine::TestEngineControl& engine = testEngine();
    FakeTransmitNeighbours neighbours(engine);
    TransmitSettings settings;
    RecordingLink link(engine);
    transmit::CwTone cw(neighbours, settings, link);
    engine.clearCalls();
    cw.sendKeyedCw(QStringLiteral("TEST"));
    EXPECT_TRUE(link.sendingCw);
    // After the question whether a device plays, before the text is handed over.
    EXPECT_EQ(link.requests, (QList<RecordingLink::Request>{{QStringLiteral("PTT on"), 1}}));
    link.requests.clear();
    engine.clearCalls();
    cw.keyTone(true);
    cw.keyTone(false);
    EXPECT_EQ(link.requests,
              (QList<RecordingLink::Request>{{QStringLiteral("PTT on"), 2}, {QStringLiteral("PTT off"), 3}}));
    EXPECT_FALSE(link.transmitting);
}

} // namespace
