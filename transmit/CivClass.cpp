/*
 * Exchanges CI-V frames with a radio over a serial port that is looked up anew for each use.
 * CheckSerial is the periodic entry: it sends the frequency poll and feeds what arrived to
 * ParseByte, which collects a frame and passes it to ParseMessage when it is addressed to ourID;
 * the result lands in freq, modeText and filterText. In the other direction SetFreq, SetMode and
 * ReqFreq put data between a common head and the end byte, and SendSerialPacket writes and logs
 * the frame. Parser progress lives in members, so a frame may arrive spread over several ticks.
 * Both addresses start at 0, so SetIDs belongs before any traffic.
 */
#include "transmit/CivClass.h"

#include "common/DiagnosticLog.h"
#include "common/NumberFormat.h"

#include <cmath>

namespace transmit {
namespace {

constexpr std::int64_t kPreamble = 0xFE;
constexpr std::int64_t kEndOfFrame = 0xFD;
constexpr std::int64_t kCollision = 0xFC;
constexpr std::int64_t kOk = 0xFB;
constexpr std::int64_t kNg = 0xFA;
constexpr std::int64_t kReadFrequency = 0x03;
constexpr std::int64_t kModeReply = 0x04;
constexpr std::int64_t kSetFrequency = 0x05;
constexpr std::int64_t kSetMode = 0x06;

// The poll asks for the frequency when its count passes this.
constexpr std::int64_t kPollTicks = 20;

// What 4 and 5 BCD bytes can carry, in kHz: 8 and 10 decimal digits of hertz.
constexpr double kLimit4BytesKHz = 100000.0;
constexpr double kLimit5BytesKHz = 10000000.0;

QString modeName(std::int64_t mode) {
    switch (mode) {
    case 0x00:
        return QStringLiteral("LSB");
    case 0x01:
        return QStringLiteral("USB");
    case 0x02:
        return QStringLiteral("AM");
    case 0x03:
        return QStringLiteral("CW");
    case 0x04:
        return QStringLiteral("RTTY");
    case 0x05:
        return QStringLiteral("FM");
    case 0x06:
        return QStringLiteral("FM-WIDE");
    case 0x07:
        return QStringLiteral("CW-REVERSE");
    case 0x08:
        return QStringLiteral("RTTY-REVERSE");
    case 0x0B:
        return QStringLiteral("SYNC-AM");
    default:
        return {};
    }
}

QString filterName(std::int64_t filter) {
    switch (filter) {
    case 0x01:
        return QStringLiteral("WIDE");
    case 0x02:
        return QStringLiteral("MEDIUM");
    case 0x03:
        return QStringLiteral("NARROW");
    default:
        return {};
    }
}

QByteArray frameHead(std::int64_t to, std::int64_t from, std::int64_t command) {
    QByteArray frame;
    frame.append(char(kPreamble));
    frame.append(char(kPreamble));
    frame.append(char(to & 0xFF));
    frame.append(char(from & 0xFF));
    frame.append(char(command));
    return frame;
}

// Tests both hex digits of a byte: 0x45 passes, 0x4A does not. Without this test ConvertBack would
// turn 0x4A into a plausible 50.
bool isBcd(std::int64_t value) {
    return (value & 0x0F) <= 9 && ((value >> 4) & 0x0F) <= 9;
}

} // namespace

QString civHexDump(const QByteArray& bytes) {
    QString dump;
    for (const char byte : bytes) {
        // The cast matters where char is signed: FE would otherwise be formatted as a negative
        // number.
        dump += QString::number(std::uint8_t(byte), 16).toUpper() + u' ';
    }
    return dump;
}

// The returned pointer shares ownership, so the port object lives until the caller is done with it
// even if its owner lets go meanwhile.
std::shared_ptr<SerialPort> CivClass::openPort() const {
    std::shared_ptr<SerialPort> port = serial1.lock();
    return port && port->isOpen() ? port : nullptr;
}

void CivClass::CheckSerial() {
    const std::shared_ptr<SerialPort> port = openPort();
    if (!port) {
        return;
    }
    if (!enabled) {
        port->readAll(); // what a disabled radio hears is dropped, not kept for later
        return;
    }
    if (++pollTimer > kPollTicks) {
        pollTimer = 0;
        ReqFreq(radioID);
    }
    const QByteArray bytes = port->readAll();
    if (bytes.isEmpty()) {
        return;
    }
    addRow(QStringLiteral("Rec: ") + civHexDump(bytes));
    for (const char byte : bytes) {
        ParseByte(std::uint8_t(byte));
    }
}

void CivClass::ParseByte(std::int64_t b) {
    // A collision abandons the frame at whatever point it had reached. The switch below then runs
    // in state 0 and stays there, as FC is no preamble.
    if (b == kCollision) {
        jamming = true;
        parseState_ = 0;
    }
    if (b == kNg || b == kOk) {
        gotAckNak = true;
    }
    // States 0 and 1 wait for the two preamble bytes, 2 to 4 take the two addresses and the
    // command, and 5 gathers data until FD. With ourID E0, "FE FE E0 4 3 0 0 20 14 FD" leaves four
    // data bytes for ParseMessage.
    switch (parseState_) {
    case 0:
        parseState_ = b == kPreamble ? 1 : 0;
        break;
    case 1:
        parseState_ = b == kPreamble ? 2 : 0;
        break;
    case 2:
        parseToID_ = b; // a third preamble byte is taken as the address
        parseState_ = 3;
        break;
    case 3:
        parseFromID_ = b;
        parseState_ = 4;
        break;
    case 4:
        parseCmd_ = b;
        // Only the length is reset; bytes of earlier frames stay in the array, so readers must
        // stop at parseMsgLength_.
        parseMsgLength_ = 0;
        parseState_ = 5;
        break;
    default:
        if (b == kEndOfFrame) {
            parseState_ = 0;
            // A frame for another address is still read to its end, which keeps the parser in
            // step, and is then ignored.
            if (parseToID_ == ourID) {
                ParseMessage();
            }
        } else if (parseMsgLength_ >= std::int64_t(parseMsg_.size())) {
            // No frame of the radio is this long: drop it rather than write past the message.
            parseState_ = 0;
        } else {
            parseMsg_[std::size_t(parseMsgLength_++)] = b;
        }
        break;
    }
}

// Each step moves the earlier pairs two decimal places down, so the last byte ends up in front of
// the decimal point. Data 00 00 20 14 gives 20, then 20 / 100 + 14 = 14.2, and times 1000 that is
// 14200 kHz.
double CivClass::ParseFreq() const {
    double s = 0.0;
    for (std::int64_t i = 0; i < parseMsgLength_; ++i) {
        s = s / 100.0 + double(ConvertBack(parseMsg_[std::size_t(i)]));
    }
    // The scale is the weight of the last pair: whole megahertz in a four-byte frame, hundreds of
    // megahertz in a five-byte one.
    return parseMsgLength_ == 4 ? s * 1000.0 : s * 100000.0;
}

void CivClass::ParseMessage() {
    if (parseCmd_ == kReadFrequency) {
        // A byte whose digits are not decimal is no frequency the radio sent.
        for (std::int64_t i = 0; i < parseMsgLength_; ++i) {
            if (!isBcd(parseMsg_[std::size_t(i)])) {
                return;
            }
        }
        UpdateFreq(ParseFreq());
    } else if (parseCmd_ == kModeReply && parseMsgLength_ > 0) {
        const std::int64_t m = ParseMode();
        // Undoes the packing of ParseMode: mode 1 with filter 2 comes as 513, which splits into 1
        // and 2. A reply without a filter byte yields filter 0, which UpdateMode passes over.
        UpdateMode(m & 255, m / 256);
    }
}

// Each ten counts 16 in BCD, so 6 is taken off per ten: 0x45 is 69, and 69 - 4 * 6 = 45.
std::int64_t CivClass::ConvertBack(std::int64_t bcd) {
    return bcd - bcd / 16 * 6;
}

std::int64_t CivClass::ParseMode() const {
    std::int64_t mode = parseMsg_[0];
    if (parseMsgLength_ > 1) {
        mode += 256 * parseMsg_[1];
    }
    return mode;
}

void CivClass::UpdateFreq(double kHz) {
    freq = kHz;
    // Three decimals are the radio's hertz; more are the arithmetic's dust.
    addRow(QStringLiteral("Freq: ") + FormatNumber(kHz, u"0.###"));
}

// A code without a name leaves the previous text standing, for mode and filter independently.
void CivClass::UpdateMode(std::int64_t mode, std::int64_t filter) {
    if (const QString name = modeName(mode); !name.isEmpty()) {
        modeText = name;
    }
    if (const QString name = filterName(filter); !name.isEmpty()) {
        filterText = name;
    }
}

// Does not wait for the answer, which comes in through CheckSerial. It does not look at enabled
// itself; CheckSerial calls it only after that check.
void CivClass::ReqFreq(std::int64_t toAddress) {
    QByteArray frame = frameHead(toAddress, ourID, kReadFrequency);
    frame.append(char(kEndOfFrame));
    SendSerialPacket(frame);
}

void CivClass::SendSerialPacket(const QByteArray& frame) {
    const std::shared_ptr<SerialPort> port = openPort();
    if (!port) {
        return;
    }
    port->write(frame);
    addRow(QStringLiteral("Send: ") + civHexDump(frame));
}

void CivClass::SetIDs(const QString& ourHex, const QString& radioHex) {
    ourID = FromHex(ourHex);
    radioID = FromHex(radioHex);
}

// "E0" gives 14 * 16 + 0 = 224, while a single "4" has no upper digit and gives 4.
std::int64_t CivClass::FromHex(const QString& text) {
    const QString t = text.left(2);
    std::int64_t v = t.size() == 2 ? FromHexDigit(t.left(1)) * 16 : 0;
    return v + FromHexDigit(t.right(1));
}

std::int64_t CivClass::FromHexDigit(const QString& digit) {
    const QString c = digit.toUpper();
    if (c.size() == 1 && c[0] >= u'A' && c[0] <= u'F') {
        return 10 + (c[0].unicode() - u'A');
    }
    return TextToInteger(c);
}

void CivClass::SetFreq(double kHz, std::int64_t bytes) {
    if (!enabled) {
        return;
    }
    const double limit = bytes == 5 ? kLimit5BytesKHz : kLimit4BytesKHz;
    // The finite test is needed because NaN would slip through both comparisons. The limit itself
    // is refused: four bytes end at 99999999 Hz, just below 100000 kHz.
    if (!std::isfinite(kHz) || kHz < 0.0 || kHz >= limit) {
        WriteToSyslogWindow(QStringLiteral("CI-V: %1 kHz does not fit in %2 frequency bytes")
                                .arg(kHz)
                                .arg(bytes == 5 ? 5 : 4));
        return;
    }
    QByteArray frame = frameHead(radioID, ourID, kSetFrequency);
    std::int64_t f = TruncateToInteger(1000.0 * kHz);
    const auto row = [this](const char* label, std::int64_t value) {
        addRow(QString::fromLatin1(label) + QString::number(value));
    };
    row("f0 ", f);
    // Splits the hertz into decimal pairs from the top, leaving the lowest pair in f. For
    // 145500.25 kHz, f starts at 145500250 and the pairs e, d, c, b, f become 1, 45, 50, 2, 50.
    const std::int64_t e = f / 100000000;
    f -= e * 100000000;
    row("f1 ", e);
    row("f0 ", f);
    const std::int64_t d = f / 1000000;
    f -= d * 1000000;
    row("f2 ", d);
    row("f0 ", f);
    const std::int64_t c = f / 10000;
    f -= c * 10000;
    row("f3 ", c);
    row("f0 ", f);
    const std::int64_t b = f / 100;
    f -= b * 100;
    row("f4 ", b);
    row("f0 ", f);
    row("f5 ", f);
    // The lowest pair goes first, the order ParseFreq reads. With four bytes e can be left out
    // without loss, since the limit above keeps it 0.
    frame += Convert(f);
    frame += Convert(b);
    frame += Convert(c);
    frame += Convert(d);
    if (bytes == 5) {
        frame += Convert(e);
    }
    frame.append(char(kEndOfFrame));
    SendSerialPacket(frame);
}

// The reverse of ConvertBack, for 0 to 99 only: 45 + 4 * 6 = 69, which is 0x45.
QByteArray CivClass::Convert(std::int64_t value) {
    return QByteArray(1, char(value + value / 10 * 6));
}

void CivClass::SetMode(std::int64_t row, std::int64_t filter) {
    if (!enabled) {
        return;
    }
    // Rows 0 to 8 equal the radio's codes, and 9 and 10 are mapped separately; a row outside the
    // menu keeps this default and is sent as LSB.
    std::int64_t mode = 0x00;
    if (row >= 0 && row <= 8) {
        mode = row;
    } else if (row == 9) {
        mode = 0x0B;
    } else if (row == 10) {
        mode = 0x05; // "SSB": the radio's FM code with filter 0
        filter = 0x00;
    }
    QByteArray frame = frameHead(radioID, ourID, kSetMode);
    frame.append(char(mode));
    if (filter >= 0) {
        frame.append(char(filter & 0xFF));
    }
    frame.append(char(kEndOfFrame));
    SendSerialPacket(frame);
}

} // namespace transmit
