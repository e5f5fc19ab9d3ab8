// The SDR program's replies as the link parses them, and the streaming rows of the input menu that
// a receiver count rebuilds. Neither needs a window; the link is made on the test engine, to which
// parsing a reply sends nothing.
#include "engine/SstvEngineApi.h"
#include "testengine/TestEngineControl.h"
#include "transmit/SdrDxUDPSocketClass.h"
#include "transmit/StreamingRows.h"

#include <gmock/gmock.h>
#include <optional>

using ::testing::ElementsAre;

namespace {

// An empty optional means the callback was never called, which keeps a dropped reply apart from
// one that reported 0.
struct RecordedReplies : transmit::SdrDxReplies {
    std::optional<std::int64_t> rate;
    std::optional<std::int64_t> receivers;
    void setAudioStreamRate(std::int64_t r) override { rate = r; }
    void NumberVRX(std::int64_t count) override { receivers = count; }
};

} // namespace

TEST(SdrReplies, RatesAndReceiverCountsAreTakenWithinBounds) {
    struct Case {
        QString text;
        std::optional<std::int64_t> rate;
        std::optional<std::int64_t> receivers;
    };
    // The two replies treat their bounds differently. A rate is taken from 0 to 192000 and
    // otherwise dropped, so 192001 and -5 report nothing. A receiver count is pulled into 0 to 99
    // instead, so -4 gives 0 and 1e12 gives 99. Fractions are cut, not rounded: 11025.9 gives
    // 11025 and 2.7 gives 2. Keywords must match in case, and a trailing null character does no
    // harm.
    const Case cases[] = {
        {QStringLiteral("streamrate:48000") + QChar(0), 48000, {}},
        {QStringLiteral("streamrate:"), 0, {}},
        {QStringLiteral("streamrate:11025.9xyz"), 11025, {}},
        {QStringLiteral("streamrate:192000"), 192000, {}},
        {QStringLiteral("streamrate:192001"), {}, {}},
        {QStringLiteral("streamrate:-5"), {}, {}},
        {QStringLiteral("streamrate:1e30"), {}, {}},
        {QStringLiteral("streamrate:nan"), 0, {}}, // no number at all: 0
        {QStringLiteral("vrxcount:3") + QChar(0), {}, 3},
        {QStringLiteral("vrxcount:0"), {}, 0},
        {QStringLiteral("vrxcount:"), {}, 0},
        {QStringLiteral("vrxcount:-4"), {}, 0},
        {QStringLiteral("vrxcount:2.7"), {}, 2},
        {QStringLiteral("vrxcount:1e12"), {}, 99},
        {QStringLiteral("VRXCOUNT:3"), {}, {}},
        {QStringLiteral("Streamrate:48000"), {}, {}},
        {QStringLiteral("vrxcoun:3"), {}, {}},
        {QStringLiteral(""), {}, {}},
        {QString(QChar(0)), {}, {}},
    };
    testengine::TestEngineControl control;
    engine::SstvEngineApi engine(QString::fromStdString(control.path()));
    for (const Case& c : cases) {
        // Made anew for each case so no value carries over, and before the link so that it
        // outlives it.
        RecordedReplies replies;
        transmit::SdrDxUDPSocketClass link(engine, replies);
        // The text goes straight to the parser, so no datagram has to arrive first.
        link.NewPacket(c.text);
        EXPECT_EQ(replies.rate, c.rate) << c.text.toStdString();
        EXPECT_EQ(replies.receivers, c.receivers) << c.text.toStdString();
    }
    // Checked once after the loop, so it covers every case as well as the making of each link.
    EXPECT_EQ(control.callCount(), 0u) << "a reply is parsed without a word to the engine";
}

TEST(SdrReplies, StreamingRowsAreRebuiltBehindTheDevices) {
    const QStringList devices{QStringLiteral("Mic"), QStringLiteral("Line In")};
    struct Case {
        const char* what;
        QStringList rows;
        // Index into the old rows, -1 when none is chosen.
        int selected;
        std::int64_t count;
        QStringList rebuilt;
        int row;
        // Tells whether the choice was lost, not whether its index moved: Mic going from row 1 to
        // row 0 counts as unchanged.
        bool changed;
    };
    // The old streaming rows go, the remaining devices keep their order, and count numbered rows
    // from 0 are added behind them. The choice follows its text: row 3, "Streaming 1", is found
    // again at 3 when three receivers remain, while row 4, "Streaming 2", is gone when one
    // remains, so row 0 is chosen and the change reported. With no rows left the result is -1,
    // also reported as a change.
    const Case cases[] = {
        {"three receivers after the plain row", devices + QStringList{"Streaming"}, 1, 3,
         devices + QStringList{"Streaming 0", "Streaming 1", "Streaming 2"}, 1, false},
        {"none removes every streaming row and a device so named",
         QStringList{"Streaming Mic", "Mic", "Streaming"}, 1, 0, QStringList{"Mic"}, 0, false},
        {"the chosen receiver stays chosen",
         devices + QStringList{"Streaming 0", "Streaming 1", "Streaming 2"}, 3, 3,
         devices + QStringList{"Streaming 0", "Streaming 1", "Streaming 2"}, 3, false},
        {"a chosen receiver that is gone leaves row 0 chosen",
         devices + QStringList{"Streaming 0", "Streaming 1", "Streaming 2"}, 4, 1,
         devices + QStringList{"Streaming 0"}, 0, true},
        {"the chosen plain row is gone", devices + QStringList{"Streaming"}, 2, 2,
         devices + QStringList{"Streaming 0", "Streaming 1"}, 0, true},
        {"no row chosen stays so", devices + QStringList{"Streaming"}, -1, 1,
         devices + QStringList{"Streaming 0"}, -1, false},
        {"a device after a removed row keeps its choice", QStringList{"Streaming Mic", "Mic", "Streaming"}, 1,
         1, QStringList{"Mic", "Streaming 0"}, 0, false},
        {"an empty menu", QStringList{"Streaming"}, 0, 0, QStringList{}, -1, true},
    };
    for (const Case& c : cases) {
        const transmit::StreamingRows r = transmit::rebuildStreamingRows(c.rows, c.selected, c.count);
        EXPECT_EQ(r.rows, c.rebuilt) << c.what;
        EXPECT_EQ(r.row, c.row) << c.what;
        EXPECT_EQ(r.rowChanged, c.changed) << c.what;
    }
}
