/*
 * Encodes and decodes fixed-width numbers, booleans, short strings and raw bytes in little-endian
 * order, whatever the host's order. The writer only appends to its array. In the reader, fits
 * checks each request against the bytes left, take then advances and returns a pointer to the
 * field, and the typed reads decode from that pointer. failed_ is never cleared, so one failure
 * stops all later reads and seeks.
 */
#include "common/LittleEndianStream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

void LittleEndianWriter::writeBool(bool value) {
    bytes_.append(value ? char(1) : char(0));
}

void LittleEndianWriter::writeInt32(int32_t value) {
    writeUInt32(static_cast<uint32_t>(value));
}

void LittleEndianWriter::writeUInt32(uint32_t value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes_.append(raw, 4);
}

void LittleEndianWriter::writeDouble(double value) {
    uint64_t bits;
    // Copying the bit pattern keeps the double exact and avoids reading it through a pointer of
    // another type.
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    bytes_.append(raw, 8);
}

void LittleEndianWriter::writeShortString(const QString& text) {
    // 255 is the largest length the single length byte can hold.
    const QByteArray utf8 = utf8PrefixWithin(text, 255);
    bytes_.append(static_cast<char>(utf8.size()));
    bytes_.append(utf8);
}

void LittleEndianWriter::writeBytes(const QByteArray& raw) {
    bytes_.append(raw);
}

QByteArray LittleEndianWriter::take() {
    return std::exchange(bytes_, QByteArray());
}

LittleEndianReader::LittleEndianReader(QIODevice& device)
    : device_(&device), origin_(device.pos()),
      size_(qsizetype(std::max<qint64>(device.size() - device.pos(), 0))) {}

bool LittleEndianReader::fits(qsizetype count) {
    // Comparing with the bytes left, rather than adding count to position_, cannot overflow for a
    // huge count.
    if (failed_ || count < 0 || count > size_ - position_) {
        failed_ = true;
        return false;
    }
    return true;
}

const char* LittleEndianReader::take(qsizetype count) {
    if (!fits(count)) {
        return nullptr;
    }
    if (device_ != nullptr) {
        // field_ keeps the bytes alive after return; the next take replaces them, so a caller must
        // decode before taking again.
        field_ = device_->read(count);
        if (field_.size() != count) {
            failed_ = true;
            return nullptr;
        }
        position_ += count;
        return field_.constData();
    }
    const char* at = bytes_->constData() + position_;
    position_ += count;
    return at;
}

bool LittleEndianReader::seek(qsizetype position) {
    if (failed_ || position < 0 || position > size_) {
        failed_ = true;
        return false;
    }
    // Positions are relative to origin_: with a start at 100, position 20 is the device's 120.
    if (device_ != nullptr && !device_->seek(origin_ + position)) {
        failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

bool LittleEndianReader::readBool(bool& value) {
    const char* at = take(1);
    if (!at)
        return false;
    value = *at != 0;
    return true;
}

bool LittleEndianReader::readInt32(int32_t& value) {
    uint32_t raw;
    if (!readUInt32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool LittleEndianReader::readUInt32(uint32_t& value) {
    const char* at = take(4);
    if (!at)
        return false;
    value = qFromLittleEndian<uint32_t>(at);
    return true;
}

bool LittleEndianReader::readDouble(double& value) {
    const char* at = take(8);
    if (!at)
        return false;
    const uint64_t bits = qFromLittleEndian<uint64_t>(at);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool LittleEndianReader::readShortString(QString& text) {
    const char* lengthByte = take(1);
    if (!lengthByte)
        return false;
    // Through unsigned char a length byte of 0xC8 is 200, not a negative number. It is copied out
    // before the next take reuses field_.
    const qsizetype length = static_cast<unsigned char>(*lengthByte);
    const char* at = take(length);
    if (!at)
        return false;
    text = QString::fromUtf8(at, length);
    return true;
}

bool LittleEndianReader::skip(qsizetype count) {
    // fits runs first, so the sum stays within size_.
    return fits(count) && seek(position_ + count);
}

bool LittleEndianReader::readBytes(qsizetype count, QByteArray& raw) {
    if (device_ != nullptr) {
        if (!fits(count)) {
            return false;
        }
        // Read straight into its own array, sparing the extra copy that going through field_ would
        // make.
        QByteArray read = device_->read(count);
        if (read.size() != count) {
            failed_ = true;
            return false;
        }
        position_ += count;
        raw = std::move(read);
        return true;
    }
    const char* at = take(count);
    if (!at)
        return false;
    raw = QByteArray(at, count);
    return true;
}

QByteArray utf8PrefixWithin(const QString& text, qsizetype maxBytes) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    // With maxBytes 255 and a two-byte character at 254 and 255, utf8[255] is a continuation byte,
    // so cut drops to 254 and the whole character goes.
    qsizetype cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}
