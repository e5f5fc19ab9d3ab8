// The CI-V radio class: the frames it writes, its parser over the radio's replies, its poll, and the
// bytes through a pseudo-terminal standing for the radio's serial line. The class needs no window.
#include "support/CivLine.h"
#include "support/FakeSerialPorts.h"

#include <gmock/gmock.h>

using namespace test_support;
using ::testing::ElementsAre;
using transmit::CivClass;

namespace {

// A radio on a fake port that keeps what it is written, addressed as the Setup page's defaults.
struct BufferedRadio {
    // The IDs are hexadecimal text, ours first and then the radio's. Frames to the radio therefore
    // start FE FE 04 E0, and replies to us start FE FE E0 04.
    BufferedRadio()
        : port(ports.makePort({QStringLiteral("ttyCIV"), QStringLiteral("/dev/ttyCIV")})), civ(log) {
        port->open(9600);
        civ.serial1 = port;
        civ.SetIDs(QStringLiteral("E0"), QStringLiteral("4"));
        civ.enabled = true;
    }
    // Everything written since construction, not just the last frame, so a test that expects one
    // exact frame needs a fresh radio.
    QByteArray written() const { return ports.port(QStringLiteral("/dev/ttyCIV"))->written; }

    // Declaration order counts: the port is made from ports and civ is given log, so both must be
    // built before them.
    RecordingLog log;
    test_support::FakeSerialPorts ports;
    std::shared_ptr<transmit::SerialPort> port;
    CivClass civ;
};

// Goes straight to the parser, past the port and CheckSerial, so no "Rec: " rows appear in the
// log. The cast matters where char is signed: FE would otherwise be a negative number.
void feed(CivClass& civ, const QByteArray& data) {
    for (const char byte : data) {
        civ.ParseByte(std::uint8_t(byte));
    }
}

} // namespace

TEST(CivFrames, SetFrequencyModeAndRequestFramesAreExact) {
    struct Case {
        const char* what;
        std::function<void(CivClass&)> send;
        QByteArray frame;
    };
    // Frequencies travel in hertz as two decimal digits per byte, lowest pair first. 14230 kHz is
    // 0014230000 Hz, split into 00 14 23 00 00 and sent as 00 00 23 14 00. The mode argument is a
    // menu row, not the byte sent: row 9 goes out as 0B and row 10 as 05. A filter of -1 leaves
    // its byte out, except for SSB, which carries 00 whatever filter is given.
    const Case cases[] = {
        {"14230 kHz in 5 bytes", [](CivClass& c) { c.SetFreq(14230, 5); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD})},
        {"7074.5 kHz in 4 bytes", [](CivClass& c) { c.SetFreq(7074.5, 4); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x45, 0x07, 0x07, 0xFD})},
        {"a byte count of 0 is 4", [](CivClass& c) { c.SetFreq(7074.5, 0); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x45, 0x07, 0x07, 0xFD})},
        {"144500 kHz in 5 bytes", [](CivClass& c) { c.SetFreq(144500, 5); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x50, 0x44, 0x01, 0xFD})},
        {"USB, narrow", [](CivClass& c) { c.SetMode(1, 3); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0x03, 0xFD})},
        {"USB, no filter", [](CivClass& c) { c.SetMode(1, -1); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD})},
        {"CW without filter", [](CivClass& c) { c.SetMode(3, -1); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x03, 0xFD})},
        {"SYNC-AM is 0B", [](CivClass& c) { c.SetMode(9, 2); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x0B, 0x02, 0xFD})},
        {"SSB is 05 with filter 00", [](CivClass& c) { c.SetMode(10, 3); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x05, 0x00, 0xFD})},
        {"SSB without a filter still sends 00", [](CivClass& c) { c.SetMode(10, -1); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x05, 0x00, 0xFD})},
        {"no mode row is 00", [](CivClass& c) { c.SetMode(-1, -1); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x00, 0xFD})},
        {"frequency request", [](CivClass& c) { c.ReqFreq(0x04); },
         bytes({0xFE, 0xFE, 0x04, 0xE0, 0x03, 0xFD})},
    };
    for (const Case& c : cases) {
        // A new radio for each row, so that written() holds this frame alone.
        BufferedRadio radio;
        c.send(radio.civ);
        EXPECT_EQ(radio.written().toHex(' '), c.frame.toHex(' ')) << c.what;
        // Only the last row is compared, because SetFreq logs its digit split before the frame.
        EXPECT_EQ(radio.log.rows.last(), QStringLiteral("Send: ") + transmit::civHexDump(c.frame)) << c.what;
    }
}

TEST(CivFrames, SetFrequencyLogsItsDigitSplitAndTheDumpHasNoLeadingZeros) {
    BufferedRadio radio;
    radio.civ.SetFreq(7074.5, 4);
    // f0 is the remainder and f1 to f5 are the digit pairs from the top. 7074500 Hz holds 7
    // millions, leaving 74500; that holds 7 ten-thousands, leaving 4500; that holds 45 hundreds,
    // leaving 0. f1 is logged even for a 4-byte frame, which does not send it.
    EXPECT_THAT(radio.log.rows,
                ElementsAre("f0 7074500", "f1 0", "f0 7074500", "f2 7", "f0 74500", "f3 7", "f0 4500",
                            "f4 45", "f0 0", "f5 0", "Send: FE FE 4 E0 5 0 45 7 7 FD "));
}

TEST(CivFrames, DisabledOrPortlessRadiosAndUncarriableFrequenciesSendNothing) {
    {
        BufferedRadio radio;
        radio.civ.enabled = false;
        radio.civ.SetFreq(14230, 5);
        radio.civ.SetMode(1, 3);
        EXPECT_TRUE(radio.written().isEmpty());
        // Requests and raw packets do not look at the switch.
        radio.civ.ReqFreq(4);
        EXPECT_EQ(radio.written(), bytes({0xFE, 0xFE, 0x04, 0xE0, 0x03, 0xFD}));
    }
    {
        RecordingLog log;
        CivClass civ(log);
        // The switch is on, so only the absent port can hold the calls back here.
        civ.enabled = true;
        civ.SetMode(1, 3);
        civ.ReqFreq(4);
        civ.CheckSerial();
        EXPECT_TRUE(log.rows.isEmpty()) << "no port: nothing sent, read or logged";
    }
    // Frequencies the BCD bytes cannot carry: 144,500 kHz in 4 bytes would go out as 44,500.
    const std::pair<double, int> refused[] = {{144500, 4}, {100000, 4},       {10000000, 5},
                                              {-1, 5},     {std::nan(""), 5}, {INFINITY, 5}};
    // Four bytes carry eight digits and five carry ten. 100000 kHz is 100,000,000 Hz, nine digits,
    // and 10,000,000 kHz needs eleven. The refusal comes before the digit split, so the log stays
    // empty as well.
    for (const auto& [kHz, count] : refused) {
        BufferedRadio radio;
        radio.civ.SetFreq(kHz, count);
        EXPECT_TRUE(radio.written().isEmpty()) << kHz << " kHz in " << count;
        EXPECT_TRUE(radio.log.rows.isEmpty()) << kHz << " kHz in " << count;
    }
    BufferedRadio edge;
    // The largest value for 4 bytes, 99,999,999 Hz. A conversion that lost one hertz would show as
    // 98 in the first data byte.
    edge.civ.SetFreq(99999.999, 4);
    EXPECT_EQ(edge.written(), bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x99, 0x99, 0x99, 0x99, 0xFD}));
}

TEST(CivParser, RepliesAreParsedForUsOnly) {
    struct Case {
        const char* what;
        QByteArray input;
        double freq;
        QString mode;
        QString filter;
        bool jamming;
        bool ackNak;
    };
    const QByteArray reply14230 = bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD});
    // The frame is well formed apart from its length, so what is tested is that the parser drops
    // too much data and still finds the start of the next frame.
    QByteArray longFrame = bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03});
    longFrame += QByteArray(300, char(0x11));
    longFrame += char(0xFD);
    // A frequency of 0 or an empty text means that the parser left the field alone. FC sets
    // jamming and ends the frame at once, so the bytes after it are ignored until a new FE FE. A
    // third FE is read as the address, which is not ours. FB and FA set gotAckNak, and FA does so
    // even as data behind another command. A byte such as 2A is no pair of decimal digits, so that
    // reply changes nothing.
    const Case cases[] = {
        {"frequency reply for us", reply14230, 14230, "", "", false, false},
        {"7074.5 kHz in 4 bytes", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x45, 0x07, 0x07, 0xFD}), 7074.5,
         "", "", false, false},
        {"for E1", bytes({0xFE, 0xFE, 0xE1, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD}), 0, "", "",
         false, false},
        {"a third FE is the address",
         bytes({0xFE, 0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD}), 0, "", "", false,
         false},
        {"FC inside abandons the frame",
         bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0xFC, 0x00, 0x23, 0x14, 0x00, 0xFD}), 0, "", "", true,
         false},
        {"FC, then a whole frame", bytes({0xFE, 0xFC}) + reply14230, 14230, "", "", true, false},
        {"mode with filter", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x01, 0x02, 0xFD}), 0, "USB", "MEDIUM",
         false, false},
        {"mode without filter", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x0B, 0xFD}), 0, "SYNC-AM", "", false,
         false},
        {"unknown mode and filter", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x09, 0x07, 0xFD}), 0, "", "", false,
         false},
        {"mode without data", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0xFD}), 0, "", "", false, false},
        {"OK reply", bytes({0xFE, 0xFE, 0xE0, 0x04, 0xFB, 0xFD}), 0, "", "", false, true},
        {"NG as data", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x06, 0xFA, 0xFD}), 0, "", "", false, true},
        {"a nibble above 9", bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x2A, 0x14, 0x00, 0xFD}), 0, "",
         "", false, false},
        {"300 data bytes are dropped, the next frame parsed", longFrame + reply14230, 14230, "", "", false,
         false},
    };
    for (const Case& c : cases) {
        // A new parser for each row, so no frequency, text or flag carries over from the row
        // before.
        RecordingLog log;
        CivClass civ(log);
        civ.SetIDs(QStringLiteral("E0"), QStringLiteral("4"));
        feed(civ, c.input);
        EXPECT_NEAR(civ.freq, c.freq, 1e-6) << c.what;
        EXPECT_EQ(civ.modeText, c.mode) << c.what;
        EXPECT_EQ(civ.filterText, c.filter) << c.what;
        EXPECT_EQ(civ.jamming, c.jamming) << c.what;
        EXPECT_EQ(civ.gotAckNak, c.ackNak) << c.what;
        // Whatever came before, the parser is at rest: the next whole frame (3730 kHz) is read.
        feed(civ, bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x73, 0x03, 0x00, 0xFD}));
        // 3730 is not the frequency of any row above, so a value left over from the row's own
        // input cannot pass.
        EXPECT_NEAR(civ.freq, 3730, 1e-6) << c.what;
    }
}

TEST(CivParser, ModeAndFilterKeepTheirLastKnownTexts) {
    RecordingLog log;
    CivClass civ(log);
    civ.SetIDs(QStringLiteral("E0"), QStringLiteral("4"));
    feed(civ, bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x01, 0x02, 0xFD}));
    // This reply has no filter byte, so it replaces the mode text and leaves the filter from the
    // first reply standing.
    feed(civ, bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x03, 0xFD}));
    EXPECT_EQ(civ.modeText, QStringLiteral("CW"));
    EXPECT_EQ(civ.filterText, QStringLiteral("MEDIUM"));
    feed(civ, bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD}));
    // Of the three replies only the one with a frequency adds a log row; mode replies change the
    // texts silently.
    EXPECT_THAT(log.rows, ElementsAre("Freq: 14230"));
}

TEST(CivParser, FromHexReadsTheFirstTwoCharacters) {
    // "123" is cut to 12, which is 1 * 16 + 2 = 18. A character that is no hex digit counts as 0,
    // so "G1" gives 1. A single character is the low digit and is not shifted, and letter case
    // does not matter.
    const std::pair<const char*, std::int64_t> cases[] = {{"E0", 224}, {"4", 4},  {"e0", 224}, {"", 0},
                                                          {"123", 18}, {"G1", 1}, {"E", 14},   {"ff", 255}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(CivClass::FromHex(QString::fromLatin1(text)), value) << text;
    }
    RecordingLog log;
    CivClass civ(log);
    civ.SetIDs(QStringLiteral("E0"), QStringLiteral("4"));
    EXPECT_EQ(civ.ourID, 224);
    EXPECT_EQ(civ.radioID, 4);
}

TEST(CivPoll, TheFrequencyIsRequestedOnEvery21stEnabledTickBeforeReading) {
    BufferedRadio radio;
    for (int tick = 1; tick <= 42; ++tick) {
        radio.civ.CheckSerial();
        // Integer division gives 0 up to tick 20, 1 from tick 21 and 2 at tick 42. Each request is
        // six bytes, so a poll one tick early or late fails at that very tick.
        const int expected = tick / 21;
        ASSERT_EQ(radio.written().size(), expected * 6) << "tick " << tick;
    }
    EXPECT_THAT(radio.log.rows, ElementsAre("Send: FE FE 4 E0 3 FD ", "Send: FE FE 4 E0 3 FD "));
    radio.civ.enabled = false;
    // Thirty ticks are more than one polling interval, so a radio that still polled while disabled
    // would have written a third request.
    for (int tick = 0; tick < 30; ++tick) {
        radio.civ.CheckSerial();
    }
    EXPECT_EQ(radio.written().size(), 12) << "a disabled radio does not poll";
}

TEST(CivPseudoTerminal, FramesComeOutOfTheLineAndRepliesAreParsedAtTheNextTick) {
    PseudoTerminal line;
    RecordingLog log;
    CivClass civ(log);
    civ.serial1 = line.port;
    civ.SetIDs(QStringLiteral("E0"), QStringLiteral("4"));
    civ.enabled = true;

    civ.SetFreq(14230, 5);
    const QByteArray frame = bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD});
    // Reads at the radio's end of the line as many bytes as the frame has, so the bytes have
    // really passed through the terminal device.
    EXPECT_EQ(line.radioReads(frame.size()).toHex(' '), frame.toHex(' '));

    // A reply split over two ticks is one frame, with a "Rec: " row per tick.
    log.rows.clear();
    line.radioSends(bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00}));
    civ.CheckSerial();
    // Half a frame changes nothing yet; the parser keeps its place between ticks.
    EXPECT_EQ(civ.freq, 0.0);
    line.radioSends(bytes({0x00, 0x23, 0x14, 0x00, 0xFD}));
    civ.CheckSerial();
    EXPECT_NEAR(civ.freq, 14230, 1e-6);
    // Each tick's bytes are logged before they are parsed, so "Freq: " follows the row that
    // brought the closing FD. The few ticks here stay below the polling interval, which keeps
    // "Send: " rows out.
    EXPECT_THAT(log.rows, ElementsAre("Rec: FE FE E0 4 3 0 ", "Rec: 0 23 14 0 FD ", "Freq: 14230"));

    // A disabled radio drains what arrives: it is not parsed later either.
    civ.enabled = false;
    line.radioSends(bytes({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x01, 0xFD}));
    civ.CheckSerial();
    // Switched on again to show that the bytes are gone: had they stayed in the line, this tick
    // would have read them and set the mode text to USB.
    civ.enabled = true;
    civ.CheckSerial();
    EXPECT_EQ(civ.modeText, QString());
}

TEST(CivPseudoTerminal, APortThatIsReplacedAndDeletedLeavesTheRadioWithoutOne) {
    RecordingLog log;
    CivClass civ(log);
    civ.enabled = true;
    {
        // The line lives only in this inner block while the radio outlives it, so the calls after
        // the block run once the port's owner is gone.
        PseudoTerminal line;
        civ.serial1 = line.port;
        civ.ReqFreq(4);
        // One logged request proves that the port worked. The same count at the end then means
        // that neither the request nor the tick used the deleted port.
        ASSERT_EQ(log.rows.size(), 1);
    }
    civ.ReqFreq(4);
    civ.CheckSerial();
    EXPECT_EQ(log.rows.size(), 1);
}
