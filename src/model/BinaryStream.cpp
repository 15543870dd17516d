/*
 * Implements the bounded little-endian reader and the appending writer. Every read goes through
 * Take, which checks the length against the bytes left, moves the position and throws
 * FileFormatError at the field's offset when the file is too short. Multi-byte values are
 * assembled with the least significant byte first, and the writer emits them in the same order.
 * The string writers throw FileLimitError before a length that does not fit the u16 count is
 * written, and SpendDecoded draws down one decode budget across the whole read.
 */
#include "model/BinaryStream.h"

#include <cstring>

FileFormatError::FileFormatError(qint64 offset, const QString& expected)
    : std::runtime_error(expected.toStdString()), offset_(offset), expected_(expected)
{
}

QString FileFormatError::Describe() const
{
    return QStringLiteral("at byte %1: expected %2").arg(offset_).arg(expected_);
}

FileLimitError::FileLimitError(const QString& what)
    : std::runtime_error(what.toStdString()), what_(what)
{
}

void BinaryReader::Fail(const QString& expected) const
{
    throw FileFormatError(pos_, expected);
}

const uint8_t* BinaryReader::Take(qint64 count, const char* what)
{
    // A negative count fails too, so a length taken from the file can never move the position
    // backwards.
    if (count < 0 || count > Remaining()) {
        Fail(QStringLiteral("%1 (%2 bytes, %3 left in the file)")
                 .arg(QLatin1String(what))
                 .arg(count)
                 .arg(Remaining()));
    }
    // The position moves only after the check passes, so a failed read leaves Position() at the
    // start of the field, which is the offset the error reports.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.constData()) + pos_;
    pos_ += count;
    return p;
}

uint8_t BinaryReader::ReadU8(const char* what)
{
    return *Take(1, what);
}

uint16_t BinaryReader::ReadU16(const char* what)
{
    const uint8_t* p = Take(2, what);
    // Byte 0 is the low byte, so the bytes 34 12 read as 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t BinaryReader::ReadU32(const char* what)
{
    const uint8_t* p = Take(4, what);
    // Each byte is widened to 32 bits before shifting, so p[3] << 24 is done in unsigned
    // arithmetic.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t BinaryReader::ReadI32(const char* what)
{
    // The same four bytes are taken as two's complement, so FF FF FF FF gives -1.
    return static_cast<int32_t>(ReadU32(what));
}

double BinaryReader::ReadF64(const char* what)
{
    const uint8_t* p = Take(8, what);
    uint64_t bits = 0;
    // The loop walks from the last byte down, so p[7] ends in the top bits; memcpy then
    // reinterprets the 64 bits as a double without breaking aliasing rules.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BinaryReader::SpendDecoded(qint64 bytes, qint64 at, const char* what)
{
    // The message recomputes the total allowance as the constructor does, so a 1 MiB file reports
    // 130 MiB. The error names the caller's offset `at` rather than the current position.
    if (bytes < 0 || bytes > allowance_) {
        throw FileFormatError(
            at, QStringLiteral("%1 that decode to at most %2 bytes in all (%3 more asked, %4 left)")
                    .arg(QLatin1String(what))
                    .arg(DecodeHeadroom + 2 * qint64(bytes_.size()))
                    .arg(bytes)
                    .arg(allowance_));
    }
    // Only a spend that passes reduces the budget, so a throw leaves it unchanged.
    allowance_ -= bytes;
}

QByteArray BinaryReader::ReadBytes(qint64 count, const char* what)
{
    const uint8_t* p = Take(count, what);
    return QByteArray(reinterpret_cast<const char*>(p), count);
}

void BinaryReader::Skip(qint64 count, const char* what)
{
    Take(count, what);
}

QString BinaryReader::ReadWideString(const char* what)
{
    const uint16_t units = ReadU16(what);
    // All units × 2 bytes are taken as one block, so a count that runs past the end fails before
    // the string is allocated.
    const uint8_t* p = Take(qint64(units) * 2, what);
    QString text(units, Qt::Uninitialized);
    for (int i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

QStringList BinaryReader::ReadStringList(const char* what)
{
    const uint16_t count = ReadU16(what);
    // Each line needs at least its 2-byte length. A count of 1000 with fewer than 2000 bytes left
    // therefore fails before reserve allocates anything.
    RequireFor(count, 2, what);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(ReadWideString(what));
    return lines;
}

void BinaryReader::RequireFor(qint64 count, qint64 minimumSize, const char* what) const
{
    if (count < 0 || count * minimumSize > Remaining()) {
        Fail(QStringLiteral("%1: %2 entries of at least %3 bytes, but only %4 bytes are left")
                 .arg(QLatin1String(what))
                 .arg(count)
                 .arg(minimumSize)
                 .arg(Remaining()));
    }
}

void BinaryWriter::WriteU8(uint8_t value)
{
    bytes_.append(static_cast<char>(value));
}

void BinaryWriter::WriteU16(uint16_t value)
{
    // Low byte first, mirroring ReadU16.
    WriteU8(value & 0xFF);
    WriteU8(value >> 8);
}

void BinaryWriter::WriteU32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        WriteU8((value >> (8 * i)) & 0xFF);
}

void BinaryWriter::WriteI32(int32_t value)
{
    WriteU32(static_cast<uint32_t>(value));
}

void BinaryWriter::WriteF64(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The bit pattern goes out low byte first, the reverse of the loop in ReadF64.
    for (int i = 0; i < 8; ++i)
        WriteU8((bits >> (8 * i)) & 0xFF);
}

void BinaryWriter::WriteBytes(const QByteArray& bytes)
{
    bytes_.append(bytes);
}

void BinaryWriter::WriteBytes(const uint8_t* data, qint64 count)
{
    bytes_.append(reinterpret_cast<const char*>(data), count);
}

void BinaryWriter::WriteZeros(qint64 count)
{
    bytes_.append(QByteArray(count, '\0'));
}

void BinaryWriter::WriteTag(const char* tag, int width)
{
    // QByteArray(tag) stops at the tag's terminating zero. resize then pads it with zero bytes, or
    // cuts a longer tag down to width bytes.
    QByteArray field(tag);
    field.resize(width, '\0');
    bytes_.append(field);
}

void BinaryWriter::WriteWideString(const QString& text, const char* what)
{
    // The check comes before the count is written, so an oversized text appends nothing; exactly
    // 65535 units still fit.
    if (text.size() > 0xFFFF) {
        throw FileLimitError(
            QStringLiteral("%1 has %2 characters; a project file holds at most 65535")
                .arg(QLatin1String(what))
                .arg(text.size()));
    }
    WriteU16(static_cast<uint16_t>(text.size()));
    for (QChar c : text)
        WriteU16(c.unicode());
}

void BinaryWriter::WriteStringList(const QStringList& lines, const char* what)
{
    // A single line that is too long still throws from inside the loop, after the count and the
    // earlier lines have already been appended.
    if (lines.size() > 0xFFFF) {
        throw FileLimitError(QStringLiteral("%1 has %2 lines; a project file holds at most 65535")
                                 .arg(QLatin1String(what))
                                 .arg(lines.size()));
    }
    WriteU16(static_cast<uint16_t>(lines.size()));
    for (const QString& line : lines)
        WriteWideString(line, what);
}
