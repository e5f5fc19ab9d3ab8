// The CI-V control of an Icom radio: sets its frequency and mode, asks for its frequency every 21st
// tick, parses its replies and logs every frame. It shares the PTT serial port with the PTT line.
//
// The station keeps the class dormant: no main window makes a radio object, so none of this runs
// in the program. It is complete all the same, and tested on a pseudo-terminal.
#pragma once

#include "transmit/SerialPorts.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace transmit {

// Where the radio object's rows go: the CI-V log list of the Setup page.
class CivLog {
public:
    virtual ~CivLog() = default;
    virtual void addRow(const QString& row) = 0;
};

class CivClass {
public:
    // The data bytes one frame may carry; a longer frame is dropped.
    static constexpr std::size_t kMaxMessageBytes = 257;

    explicit CivClass(CivLog& log) : log_(log) {}

    // The port frames are written to and read from: the PTT serial port. Held weakly, so a port that
    // the serial choice replaces or releases leaves the radio without a port rather than dangling; a
    // port that is not open counts as none.
    std::weak_ptr<SerialPort> serial1;
    bool jamming = false;   // a collision byte (FC) arrived; never cleared
    bool gotAckNak = false; // an OK (FB) or NG (FA) byte arrived; never cleared
    QString modeText;       // the mode the radio last reported
    double freq = 0.0;      // the frequency the radio last reported, kHz
    QString filterText;     // the filter the radio last reported
    std::int64_t ourID = 0;
    std::int64_t radioID = 0;
    std::int64_t pollTimer = 0; // ticks since the last frequency request
    bool enabled = false;       // frames are sent and replies parsed only while on

    // Once per poll tick: the frequency request on every 21st enabled tick, then whatever arrived.
    // A disabled radio drains its input.
    void CheckSerial();
    // The frame parser, one received byte at a time.
    void ParseByte(std::int64_t b);
    static std::int64_t ConvertBack(std::int64_t bcd);
    void UpdateFreq(double kHz);
    void UpdateMode(std::int64_t mode, std::int64_t filter);
    void ReqFreq(std::int64_t toAddress);
    // Writes the frame and logs it; nothing without a port.
    void SendSerialPacket(const QByteArray& frame);
    void SetIDs(const QString& ourHex, const QString& radioHex);
    // One or two hex digits: only the first two characters count.
    static std::int64_t FromHex(const QString& text);
    static std::int64_t FromHexDigit(const QString& digit);
    // Sends the set-frequency frame with 4 or 5 BCD bytes (any count but 5 is 4). A frequency those
    // bytes cannot carry (negative, not finite, too large) sends nothing.
    void SetFreq(double kHz, std::int64_t bytes);
    static QByteArray Convert(std::int64_t value);
    // Sends the set-mode frame for a mode menu row; a filter below 0 sends no filter byte.
    void SetMode(std::int64_t row, std::int64_t filter);

private:
    // The parsed frame's BCD data, least significant pair first, in kHz.
    double ParseFreq() const;
    // Acts on a complete frame addressed to us: a frequency or a mode reply.
    void ParseMessage();
    // The mode byte, and the filter byte times 256 when the frame has one.
    std::int64_t ParseMode() const;
    std::shared_ptr<SerialPort> openPort() const;
    void addRow(const QString& row) { log_.addRow(row); }

    CivLog& log_;
    // The parser's place in the frame it is reading, and what it has read of it so far.
    std::int64_t parseState_ = 0;
    std::int64_t parseToID_ = 0;
    std::int64_t parseFromID_ = 0;
    std::array<std::int64_t, kMaxMessageBytes> parseMsg_{};
    std::int64_t parseMsgLength_ = 0;
    std::int64_t parseCmd_ = 0;
};

// Each byte in upper-case hex without leading zero, followed by a blank ("FE FE 4 E0 3 FD ").
QString civHexDump(const QByteArray& bytes);

} // namespace transmit
