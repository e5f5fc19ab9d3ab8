// Little-endian byte streams for the program's binary files.
//
// The writer appends to a byte array. The reader works on a byte array it
// does not own, or on a random-access device (a file read a field at a time,
// never held whole), and never reads past its end: a read that would need
// more bytes than remain fails, leaves the target untouched and makes every
// later read fail too, so a caller reads field after field and asks once
// whether all of them arrived.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>

class LittleEndianWriter {
public:
    void writeBool(bool value);
    void writeInt32(int32_t value);
    void writeUInt32(uint32_t value);
    void writeDouble(double value);
    // One length byte, then the UTF-8 bytes. Texts longer than 255 bytes are
    // cut at the last whole character that fits.
    void writeShortString(const QString& text);
    // The bytes as they are, with nothing before or after them.
    void writeBytes(const QByteArray& raw);

    const QByteArray& bytes() const { return bytes_; }
    // The bytes written so far, handed over; the writer starts again empty.
    QByteArray take();

private:
    QByteArray bytes_;
};

class LittleEndianReader {
public:
    explicit LittleEndianReader(const QByteArray& bytes) : bytes_(&bytes), size_(bytes.size()) {}
    // From the device's position to its end. Nothing else may move the device meanwhile; a read it
    // fails fails as one past the end.
    explicit LittleEndianReader(QIODevice& device);

    bool readBool(bool& value);
    bool readInt32(int32_t& value);
    bool readUInt32(uint32_t& value);
    bool readDouble(double& value);
    bool readShortString(QString& text);
    bool skip(qsizetype count);
    // The next count bytes as they are.
    bool readBytes(qsizetype count, QByteArray& raw);
    // Goes to a position counted from where the reader started, at most the end; false (and every
    // later read fails) for one beyond.
    bool seek(qsizetype position);

    qsizetype remaining() const { return failed_ ? 0 : size_ - position_; }
    qsizetype position() const { return position_; }
    bool failed() const { return failed_; }

private:
    const char* take(qsizetype count);
    bool fits(qsizetype count);

    const QByteArray* bytes_ = nullptr;
    QIODevice* device_ = nullptr;
    qint64 origin_ = 0; // the device's position where the reader started
    qsizetype size_ = 0;
    QByteArray field_; // the device's bytes of the field being read
    qsizetype position_ = 0;
    bool failed_ = false;
};

// The longest prefix of text whose UTF-8 form fits in maxBytes bytes without
// splitting a character.
QByteArray utf8PrefixWithin(const QString& text, qsizetype maxBytes);
