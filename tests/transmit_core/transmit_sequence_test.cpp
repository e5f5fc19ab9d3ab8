// The transmit sequence on the test engine, without a window: what the Transmit and Abort buttons ask
// of the engine, of PTT, of the status messages and of the receive side's mode menu, in order, and
// how the transmit image reaches the bitmap the engine sends.
#include "transmit/TransmitSequence.h"
#include "transmit_core/TransmitCoreFakes.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace transmit_test;
using Request = RecordingLink::Request;
using NeighbourRequest = FakeTransmitNeighbours::Request;

namespace {

// The names of the test engine's modes, in the transmit menu's order.
const QString kModeNames[] = {QStringLiteral("Martin M1"), QStringLiteral("Scottie S1"),
                              QStringLiteral("Robot 36"), QStringLiteral("PD290"), QStringLiteral("B/W 8")};

class TransmitSequenceTest : public TransmitCoreFixture {
protected:
    // The Transmit button with that row of the transmit menu.
    void transmit(std::int64_t row, const QImage& image = QImage()) {
        sequence_.Transmit(row, kModeNames[row], image);
    }
};

TEST_F(TransmitSequenceTest, TransmitKeysPttSwitchesTheModeStartsTheEngineAndAnnouncesTheMode) {
    struct Case {
        const char* name;
        bool sendCall;
        double delay;
        QString callSign;
        std::vector<std::string> startCalls; // after the mode switch
        double storedDelay;
    };
    const Case cases[] = {
        {"no call", false, 0.05, QStringLiteral("K1ABC"), {"SstvStartTransmit(NULL, 0, 2)"}, 0.05},
        {"call, delay raised to 0.1",
         true,
         0.05,
         QStringLiteral("K1ABC"),
         {"SstvStartTransmit(NULL, 0, 0.1)", "FillSoundOutputFromCW(800, 20, 10, \"K1ABC     \")"},
         0.1},
        {"call, delay cut to 2",
         true,
         3.0,
         QStringLiteral("K1ABC"),
         {"SstvStartTransmit(NULL, 0, 2)", "FillSoundOutputFromCW(800, 20, 10, \"K1ABC     \")"},
         2.0},
        {"call, delay kept",
         true,
         0.7,
         QString(),
         {"SstvStartTransmit(NULL, 0, 0.7)", "FillSoundOutputFromCW(800, 20, 5, \"     \")"},
         0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.prefsSendCallAfterImage = c.sendCall;
        settings_.callsignDelay = c.delay;
        settings_.prefsCallSign = c.callSign;
        settings_.prefsCwWPM = 3; // sent as 20
        neighbours_.receiveRow = 0;
        neighbours_.status().sstvModeIndex = 0;
        engine_.clearCalls();
        link_.requests.clear();
        neighbours_.requests.clear();
        link_.transmitting = false;

        transmit(2);

        // Whether a device plays is asked before PTT; the receive side's menu then takes the mode
        // and the engine is switched to it before the transmission starts.
        std::vector<std::string> expected = {"GetSstvSoundReport(block)"};
        expected.insert(expected.end(), c.startCalls.begin(), c.startCalls.end());
        EXPECT_EQ(engine_.calls(), expected);
        EXPECT_EQ(link_.requests, (QList<Request>{{QStringLiteral("PTT on"), 1},
                                                  {QStringLiteral("TXSTART Robot 36"), expected.size()}}));
        EXPECT_EQ(neighbours_.requests, (QList<NeighbourRequest>{{QStringLiteral("select row 2"), 1},
                                                                 {QStringLiteral("engine mode 2"), 1}}));
        EXPECT_TRUE(link_.transmitting);
        EXPECT_EQ(settings_.callsignDelay, c.storedDelay);
        EXPECT_EQ(sequence_.savedRxMode, 0);
        EXPECT_EQ(neighbours_.receiveRow, 2); // the receive side keeps the transmit mode
        EXPECT_EQ(neighbours_.status().sstvModeIndex, 2);
    }
}

TEST_F(TransmitSequenceTest, ASecondTransmitRestartsAndAnnouncesAgain) {
    engine_.clearCalls();
    transmit(1);
    transmit(1);
    EXPECT_EQ(engine_.callsTo("SstvStartTransmit").size(), 2u);
    QStringList messages;
    for (const Request& r : link_.requests) {
        messages << r.what;
    }
    EXPECT_EQ(messages, (QStringList{"PTT on", "TXSTART Scottie S1", "PTT on", "TXSTART Scottie S1"}));
    // Each press selects the receive row and switches the engine, also when the row is already there.
    QStringList asked;
    for (const NeighbourRequest& r : neighbours_.requests) {
        asked << r.what;
    }
    EXPECT_EQ(asked, (QStringList{"select row 1", "engine mode 1", "select row 1", "engine mode 1"}));
}

TEST_F(TransmitSequenceTest, AbortStopsTheEngineDropsPttAndAnnouncesItAlsoWhenIdle) {
    for (const bool transmitting : {false, true}) {
        link_.transmitting = transmitting;
        engine_.clearCalls();
        link_.requests.clear();
        sequence_.Abort();
        EXPECT_EQ(engine_.calls(), std::vector<std::string>{"SstvStopTransmit()"});
        EXPECT_EQ(link_.requests,
                  (QList<Request>{{QStringLiteral("PTT off"), 1}, {QStringLiteral("TXABORT"), 1}}));
        EXPECT_FALSE(link_.transmitting);
    }
}

TEST_F(TransmitSequenceTest, AModeOutsideTheListLeavesTheBitmapButTheTransmissionStillStarts) {
    EngineBitmap& bitmap = neighbours_.bitmap;
    bitmap.fill(0xFF123456u);
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const std::int64_t index : {std::int64_t(-1), std::int64_t(5), std::int64_t(99)}) {
        SCOPED_TRACE(index);
        // No row in the transmit menu: the receive menu loses its row too and nothing sets the index.
        neighbours_.status().sstvModeIndex = index;
        engine_.clearCalls();
        link_.requests.clear();
        sequence_.Transmit(-1, QString(), red);
        EXPECT_EQ(neighbours_.receiveRow, -1);
        EXPECT_EQ(neighbours_.status().sstvModeIndex, index);
        EXPECT_EQ(bitmap.copy().pixel(0, 0), 0xFF123456u);
        EXPECT_EQ(engine_.callsTo("SstvStartTransmit").size(), 1u);
        ASSERT_EQ(link_.requests.size(), 2);
        EXPECT_EQ(link_.requests[1].what, QStringLiteral("TXSTART "));
    }
    EXPECT_EQ(sequence_.transmitPictureWidth, 0);
}

// Left half red, right half blue.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter g(&image);
    g.fillRect(0, 0, width / 2, height, Qt::red);
    g.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

TEST_F(TransmitSequenceTest, TheImageIsStretchedIntoTheModesCornerAndTheRestOfTheBitmapStays) {
    EngineBitmap& bitmap = neighbours_.bitmap;
    bitmap.fill(0xFF00FF00u); // green marks what no preparation touched

    // A wide image in a 320 x 256 mode fills the whole corner, stretched.
    transmit(0, halves(1000, 100));
    QImage sent = bitmap.copy();
    EXPECT_EQ(sequence_.transmitPictureWidth, 320);
    EXPECT_EQ(sequence_.transmitPictureHeight, 256);
    for (const int y : {0, 128, 255}) {
        EXPECT_EQ(sent.pixel(2, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(sent.pixel(157, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(sent.pixel(162, y), qRgb(0, 0, 255)) << y;
        EXPECT_EQ(sent.pixel(319, y), qRgb(0, 0, 255)) << y;
        EXPECT_EQ(sent.pixel(320, y), qRgb(0, 255, 0)) << y;
    }
    EXPECT_EQ(sent.pixel(0, 256), qRgb(0, 255, 0));
    EXPECT_EQ(sent.pixel(900, 700), qRgb(0, 255, 0));

    // A larger mode, then a smaller one: only the smaller corner changes the second time.
    QImage white(10, 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    transmit(3, white);
    transmit(4, halves(160, 120));
    sent = bitmap.copy();
    EXPECT_EQ(sent.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(sent.pixel(150, 110), qRgb(0, 0, 255));
    EXPECT_EQ(sent.pixel(170, 10), qRgb(255, 255, 255));
    EXPECT_EQ(sent.pixel(10, 130), qRgb(255, 255, 255));
    EXPECT_EQ(sent.pixel(639, 495), qRgb(255, 255, 255));
    EXPECT_EQ(sent.pixel(640, 496), qRgb(0, 255, 0));
}

TEST_F(TransmitSequenceTest, TransparentPartsOfTheImageAreSentWhite) {
    QImage holed(40, 40, QImage::Format_ARGB32);
    holed.fill(QColor(0, 0, 255));
    {
        QPainter g(&holed);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(0, 0, 20, 40, Qt::transparent);
    }
    transmit(0, holed);
    const QImage sent = neighbours_.bitmap.copy();
    EXPECT_EQ(sent.pixel(40, 100), qRgb(255, 255, 255));
    EXPECT_EQ(sent.pixel(280, 100), qRgb(0, 0, 255));
}

} // namespace
