// The station's transmit link, without a window: a transmission and CW the user started key
// the chosen line of the PTT port the sequence opened, the poll's transmit step releases it when the
// engine's output is done, and the state and the status messages follow, as the panel and the
// receive side read them.
#include "support/FakeSerialPorts.h"
#include "transmit/StationTransmitLink.h"
#include "transmit/TransmitStatus.h"
#include "transmit_core/TransmitCoreFakes.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace transmit_test;
using test_support::FakePortState;
using test_support::FakeSerialPorts;

namespace {

const QString kUsb0 = QStringLiteral("/dev/ttyUSB0");

class StationTransmitLinkTest : public ::testing::Test {
protected:
    StationTransmitLinkTest()
        : engine_(testEngine()), neighbours_(engine_), ports_(std::make_shared<FakeSerialPorts>()),
          link_(neighbours_, settings_, ports_), cw_(neighbours_, settings_, link_),
          sequence_(neighbours_, settings_, link_, cw_), status_(link_) {
        ports_->listed = {{QStringLiteral("ttyUSB0"), kUsb0}};
    }

    // The port as the PTT menu opens it, both lines low.
    FakePortState& openPort() {
        EXPECT_EQ(link_.pttLine().open(0, 9600), transmit::PttLine::Opened::Open);
        return *ports_->port(kUsb0);
    }
    // One tick of the poll's transmit step, the engine's output done or not.
    void tick(bool outputDone) {
        neighbours_.status().soundOutputIsDone = outputDone ? 1 : 0;
        status_.UpdateTransmitStatus(neighbours_.status());
    }
    // The status messages sent since the last call, in order.
    QStringList takeMessages() {
        QStringList sent;
        for (const FakeTransmitNeighbours::Request& r : neighbours_.requests) {
            if (r.what.startsWith(QStringLiteral("status "))) {
                sent << r.what.mid(7);
            }
        }
        neighbours_.requests.clear();
        return sent;
    }

    testengine::TestEngineControl& engine_;
    FakeTransmitNeighbours neighbours_;
    TransmitSettings settings_;
    std::shared_ptr<FakeSerialPorts> ports_;
    transmit::StationTransmitLink link_;
    transmit::CwTone cw_;
    transmit::TransmitSequence sequence_;
    transmit::TransmitStatus status_;
};

TEST_F(StationTransmitLinkTest, ATransmissionKeysTheChosenLineUntilTheOutputIsDone) {
    struct Case {
        const char* name;
        std::int64_t dtrRts;
        bool dtr;
        bool rts;
    };
    const Case cases[] = {{"DTR", 0, true, false}, {"RTS", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.prefsDtrRts = c.dtrRts;
        FakePortState& port = openPort();
        takeMessages();

        ASSERT_EQ(sequence_.Transmit(2, QStringLiteral("Robot 36"), QImage()), std::nullopt);
        EXPECT_TRUE(link_.inTransmitMode());
        EXPECT_EQ(port.dtr, c.dtr);
        EXPECT_EQ(port.rts, c.rts);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("TXSTART Robot 36")});

        tick(false);
        EXPECT_TRUE(link_.inTransmitMode());
        EXPECT_TRUE(port.dtr || port.rts) << "still keyed while the engine sends";

        tick(true);
        EXPECT_FALSE(link_.inTransmitMode());
        EXPECT_FALSE(port.dtr);
        EXPECT_FALSE(port.rts);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("TXSTOP")});
    }
}

TEST_F(StationTransmitLinkTest, CwTheUserStartedHoldsPttUntilItsOutputIsDoneAndSendsNoMessage) {
    settings_.prefsDtrRts = 0;
    FakePortState& port = openPort();
    takeMessages();

    ASSERT_EQ(cw_.sendKeyedCw(QStringLiteral("K1ABC")), std::nullopt);
    EXPECT_TRUE(link_.didSendCw());
    EXPECT_FALSE(link_.inTransmitMode());
    EXPECT_TRUE(port.dtr);

    tick(true);
    EXPECT_FALSE(link_.didSendCw());
    EXPECT_FALSE(port.dtr);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(StationTransmitLinkTest, AnAbortReleasesTheLineAndWithoutAPortTheStateStillRuns) {
    // Keying with no port open changes nothing on any port; the transmission is kept all the same.
    ASSERT_EQ(sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage()), std::nullopt);
    EXPECT_TRUE(link_.inTransmitMode());
    EXPECT_TRUE(ports_->made.empty());

    FakePortState& port = openPort();
    link_.SetPtt(true);
    ASSERT_TRUE(port.dtr);
    takeMessages();
    sequence_.Abort();
    EXPECT_FALSE(link_.inTransmitMode());
    EXPECT_FALSE(port.dtr);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("TXABORT")});
}

} // namespace
