// The poll's transmit step on the test engine, without a window: what ends when the engine's output
// is done (PTT, the transmission, CW the user started), which status message goes out and how often,
// what the breaks in the sound are reported as, and what the "Transmit" page is given to show before,
// at and after the end.
#include "support/LogCapture.h"
#include "transmit/TransmitSequence.h"
#include "transmit/TransmitStatus.h"
#include "transmit_core/TransmitCoreFakes.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

using namespace transmit_test;
using test_support::LogCapture;
using transmit::TransmitStatusView;

namespace transmit {

void PrintTo(const TransmitStatusView& v, std::ostream* os) {
    *os << '{' << v.txStatus.toStdString() << " | " << v.transmitStatus.toStdString() << " | "
        << (v.isTransmitting ? "marker" : "no marker") << " at " << v.line << " of "
        << (v.numLines ? std::to_string(*v.numLines) : std::string("(kept)")) << '}';
}

} // namespace transmit

namespace {

// Martin M1, the test engine's mode 0: 256 lines.
constexpr int kLines = 256;
// Output samples a little past the first line, and far past the last.
constexpr std::int64_t kIntoLineOne = 62181 + 20000;
constexpr std::int64_t kPastTheEnd = 100000000;

class TransmitStatusTest : public TransmitCoreFixture {
protected:
    // One tick of the poll on the snapshot: the engine's output done or not, so many samples sent.
    TransmitStatusView tick(bool outputDone, std::int64_t samples) {
        engine::SstvStatusClass& s = neighbours_.status();
        s.soundOutputIsDone = outputDone ? 1 : 0;
        s.soundOutputIndexSinceImageStart = samples;
        return status_.UpdateTransmitStatus(s);
    }
    // What was asked of the link since the last call, in order.
    QStringList takeRequests() {
        QStringList asked;
        for (const RecordingLink::Request& r : link_.requests) {
            asked << r.what;
        }
        link_.requests.clear();
        return asked;
    }

    transmit::TransmitStatus status_{link_};
};

TEST_F(TransmitStatusTest, TheEndOfOutputEndsWhatWasSentOnceAndReportsItsBreaks) {
    enum class Start { Picture, CwAlone, CwDuringPicture, AbortedPicture };
    const QString picture = QStringLiteral("Transmitting line ");
    const QString cw = QStringLiteral("Sending CW");
    struct Case {
        const char* name;
        Start start;
        std::uint32_t breaksAtStart;
        std::uint32_t breaksAtEnd;
        TransmitStatusView running; // a tick before the end
        QStringList atEnd;          // asked of the link at the tick that sees the output done
        TransmitStatusView ending;  // shown at that tick
        TransmitStatusView after;   // and at the next, which asks nothing
        QStringList logged;
    };
    const Case cases[] = {
        {"picture, clean",
         Start::Picture,
         4,
         4,
         {"Transmit", picture + "1", true, 1, kLines},
         {"PTT off", "TXSTOP"},
         {"Transmit", picture + "256", true, kLines, kLines},
         {"Idle", "", false, 0, kLines},
         {}},
        {"picture, broken",
         Start::Picture,
         7,
         10,
         {"Transmit", picture + "1", true, 1, kLines},
         {"PTT off", "TXSTOP"},
         {"Transmit", "Sent with 3 breaks in the sound output: the picture may be damaged", true, kLines,
          kLines},
         {"Idle", "Sent with 3 breaks in the sound output: the picture may be damaged", false, 0, kLines},
         {"velmora.diagnostic: Transmission ended with 3 breaks in the sound output"}},
        {"CW alone, clean",
         Start::CwAlone,
         5,
         5,
         {cw, cw, false, 0, kLines},
         {"PTT off"},
         {cw, cw, false, 0, kLines},
         {"Idle", "", false, 0, kLines},
         {}},
        {"CW alone, broken",
         Start::CwAlone,
         5,
         7,
         {cw, cw, false, 0, kLines},
         {"PTT off"},
         {cw, "Sent with 2 breaks in the sound output: the CW may be garbled", false, 0, kLines},
         {"Idle", "Sent with 2 breaks in the sound output: the CW may be garbled", false, 0, kLines},
         {"velmora.diagnostic: CW ended with 2 breaks in the sound output"}},
        // The CW plays within the picture and is counted with it: one report, the picture's, shown
        // once the CW's own text is gone.
        {"CW during a broken picture",
         Start::CwDuringPicture,
         7,
         8,
         {cw, cw, true, 1, kLines},
         {"PTT off", "TXSTOP", "PTT off"},
         {cw, cw, true, kLines, kLines},
         {"Idle", "Sent with 1 break in the sound output: the picture may be damaged", false, 0, kLines},
         {"velmora.diagnostic: Transmission ended with 1 break in the sound output"}},
        // The abort ended it on purpose: its breaks are not reported and its end sends nothing more.
        {"aborted picture",
         Start::AbortedPicture,
         7,
         9,
         {"Idle", "", false, 0, kLines},
         {},
         {"Idle", "", false, 0, kLines},
         {"Idle", "", false, 0, kLines},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        link_.transmitting = false;
        link_.sendingCw = false;
        engine_.setSoundReport(false, c.breaksAtStart, 0);
        switch (c.start) {
        case Start::Picture:
            sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage());
            break;
        case Start::CwAlone:
            cw_.sendKeyedCw(QStringLiteral("CQ"));
            break;
        case Start::CwDuringPicture:
            sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage());
            cw_.sendKeyedCw(QStringLiteral("CQ"));
            break;
        case Start::AbortedPicture:
            sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage());
            sequence_.Abort();
            break;
        }
        takeRequests();

        EXPECT_EQ(tick(false, kIntoLineOne), c.running);
        EXPECT_EQ(takeRequests(), QStringList()) << "nothing ends while the engine sends";

        engine_.setSoundReport(false, c.breaksAtEnd, 0);
        EXPECT_EQ(tick(true, kPastTheEnd), c.ending);
        EXPECT_EQ(takeRequests(), c.atEnd) << "PTT drops before TXSTOP";
        EXPECT_FALSE(link_.transmitting);
        EXPECT_FALSE(link_.sendingCw);

        EXPECT_EQ(tick(true, kPastTheEnd), c.after);
        EXPECT_EQ(takeRequests(), QStringList()) << "the end is acted on once";
        EXPECT_EQ(LogCapture::lines().filter(QStringLiteral("sound output")), c.logged);
    }
}

// The engine finds a short gap seconds after it went out, so a sound may end (PTT off at once) while
// its breaks are still being judged: the verdict comes when the judging ends, and a break found
// after the end is never lost or passed to the next sound.
TEST_F(TransmitStatusTest, ABreakFoundAfterTheEndIsReportedOnceTheEngineHasJudged) {
    const QString picture =
        QStringLiteral("Sent with 1 break in the sound output: the picture may be damaged");
    const QString cw = QStringLiteral("Sent with 1 break in the sound output: the CW may be garbled");
    struct Case {
        const char* name;
        bool cwAlone;
        bool nextStartsWhileJudging;
        QString verdict;
        QStringList logged;
    };
    const Case cases[] = {
        {"picture",
         false,
         false,
         picture,
         {"velmora.diagnostic: Transmission ended with 1 break in the sound output"}},
        {"CW alone", true, false, cw, {"velmora.diagnostic: CW ended with 1 break in the sound output"}},
        {"picture, the next one started before the judging ended",
         false,
         true,
         QString(),
         {"velmora.diagnostic: Transmission ended with 1 break in the sound output"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        link_.transmitting = false;
        link_.sendingCw = false;
        engine_.setSoundReport(false, 4, 0);
        if (c.cwAlone) {
            cw_.sendKeyedCw(QStringLiteral("CQ"));
        } else {
            sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage());
        }
        takeRequests();
        // Every tick's requests from here to the verdict: the end is acted on once, however late
        // the verdict comes.
        QStringList asked;
        const auto tickAndKeep = [&](bool done) {
            const TransmitStatusView view = tick(done, done ? kPastTheEnd : kIntoLineOne);
            asked << takeRequests();
            return view;
        };
        tickAndKeep(false);
        EXPECT_EQ(asked, QStringList()) << "nothing ends while the engine sends";

        // Done and clean so far, still judging: PTT drops, nothing is said of breaks yet.
        engine_.setSoundOutputJudging(true);
        const TransmitStatusView ending = tickAndKeep(true);
        EXPECT_TRUE(ending.transmitStatus.isEmpty() || !ending.transmitStatus.startsWith("Sent"))
            << ending.transmitStatus.toStdString();

        // The gap in its last second is found while the engine still judges.
        engine_.setSoundReport(false, 5, 0);
        engine_.setSoundOutputJudging(true);
        EXPECT_EQ(tickAndKeep(true).transmitStatus, QString()) << "the verdict waits for the judging";
        EXPECT_TRUE(LogCapture::lines().filter(QStringLiteral("sound output")).isEmpty());

        if (c.nextStartsWhileJudging) {
            sequence_.Transmit(0, QStringLiteral("Martin M1"), QImage());
            takeRequests(); // the next transmission's own start
        }
        engine_.setSoundReport(false, 5, 0);
        EXPECT_EQ(tickAndKeep(!c.nextStartsWhileJudging).transmitStatus.startsWith("Sent"),
                  !c.verdict.isEmpty());
        if (!c.verdict.isEmpty()) {
            EXPECT_EQ(tickAndKeep(true).transmitStatus, c.verdict) << "the verdict stays";
        }
        EXPECT_EQ(asked.join(", ").toStdString(), c.cwAlone ? "PTT off" : "PTT off, TXSTOP")
            << "PTT drops at the end, then TXSTOP once, and nothing more";
        EXPECT_EQ(LogCapture::lines().filter(QStringLiteral("sound output")), c.logged)
            << "counted once, for the sound it hit";
        if (c.nextStartsWhileJudging) {
            engine_.setSoundReport(false, 5, 0);
            EXPECT_EQ(tick(true, kPastTheEnd).transmitStatus, QStringLiteral("Transmitting line 256"))
                << "the next transmission ends clean";
            EXPECT_EQ(takeRequests(), (QStringList{"PTT off", "TXSTOP"})) << "the next transmission's end";
            sequence_.Abort();
        }
        takeRequests();
    }
}

TEST_F(TransmitStatusTest, WithoutAModeOfTheListTheStripKeepsItsLineCountAndTheEndStillComes) {
    for (const std::int64_t index : {std::int64_t(-1), std::int64_t(5)}) {
        SCOPED_TRACE(index);
        link_.transmitting = true;
        neighbours_.status().sstvModeIndex = index;
        const TransmitStatusView running{"Transmit", "", false, 0, std::nullopt};
        EXPECT_EQ(tick(false, kIntoLineOne), running);
        EXPECT_EQ(tick(true, kIntoLineOne), running);
        EXPECT_EQ(takeRequests(), (QStringList{"PTT off", "TXSTOP"}));
        EXPECT_EQ(tick(true, kIntoLineOne), (TransmitStatusView{"Idle", "", false, 0, std::nullopt}));
        EXPECT_EQ(takeRequests(), QStringList());
    }
}

} // namespace
