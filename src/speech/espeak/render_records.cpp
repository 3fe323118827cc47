/*
 * Encodes and decodes the records that pass over pipes between the program and its render
 * processes. writeAll() and readAll() move exact byte counts through moveAll(), and
 * failureRecord() packs a tag, a length and a UTF-8 reason cut at a character boundary. The
 * reading side calls recordLength() again and again with the bytes so far, until it gives a whole
 * length or a refusal, and then hands exactly that many bytes to takeRecord().
 */
#include "speech/espeak/render_records.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace speech::render_records {

namespace {

// Moves all `size` bytes with read() or write(), however many calls it takes.
template <typename Byte, typename Call>
bool moveAll(int fd, Byte *data, std::size_t size, Call call)
{
    while (size > 0) {
        const ssize_t n = call(fd, data, size);
        // An interrupted call is simply retried; a zero return ends it as a failure (end of file
        // on a read), so the loop cannot spin without progress.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// The widths of the tag and of a failure's length field, as qsizetype for the length sums below.
constexpr auto kTagBytes = qsizetype(sizeof(std::int32_t));
constexpr auto kLengthBytes = qsizetype(sizeof(std::uint32_t));

template <typename Number>
Number numberAt(QByteArrayView bytes, qsizetype at)
{
    // memcpy reads the number from bytes that may not be aligned for it.
    Number number{};
    std::memcpy(&number, bytes.data() + at, sizeof number);
    return number;
}

// Where UTF-8 may be cut at most `size` bytes in: not inside a character.
qsizetype characterEnd(QByteArrayView utf8, qsizetype size)
{
    if (size >= utf8.size())
        return utf8.size();
    // Steps back over continuation bytes (10xxxxxx) to a lead byte: a three-byte character at
    // 4094–4096 with size 4096 gives a cut at 4094.
    while (size > 0 && (quint8(utf8[size]) & 0xC0) == 0x80)
        --size;
    return size;
}

} // namespace

bool writeAll(int fd, const void *data, std::size_t size)
{
    return moveAll(fd, static_cast<const char *>(data), size, ::write);
}

bool readAll(int fd, void *data, std::size_t size) { return moveAll(fd, static_cast<char *>(data), size, ::read); }

QByteArray failureRecord(const QString &reason)
{
    const QByteArray text = reason.toUtf8();
    const QByteArrayView said = QByteArrayView(text).first(characterEnd(text, kReasonBytesMax));
    const std::int32_t tag = kPieceFailed;
    const auto length = std::uint32_t(said.size());
    QByteArray record;
    record.append(reinterpret_cast<const char *>(&tag), sizeof tag);
    record.append(reinterpret_cast<const char *>(&length), sizeof length);
    record.append(said);
    return record;
}

bool writeFailure(int fd, const QString &reason)
{
    const QByteArray record = failureRecord(reason);
    return writeAll(fd, record.constData(), std::size_t(record.size()));
}

RecordLength recordLength(QByteArrayView start, bool sampleRateKnown)
{
    // Too few bytes to read the tag: ask for those four first.
    if (start.size() < kTagBytes)
        return {kTagBytes, {}};
    const auto tag = numberAt<std::int32_t>(start, 0);
    // Before the sample rate is known, the first record is that rate, four bytes whatever its
    // value; kPieceDone is a bare tag.
    if (!sampleRateKnown || tag == kPieceDone)
        return {kTagBytes, {}};
    if (tag > 0) {
        if (tag > kBlockSamplesMax)
            return {0, QStringLiteral("一块声音过长（%1 个采样，最多 %2）").arg(tag).arg(kBlockSamplesMax)};
        // A tag of 1000 samples gives 4 + 2000 = 2004 bytes.
        return {kTagBytes + qsizetype(tag) * qsizetype(sizeof(std::int16_t)), {}};
    }
    if (tag != kPieceFailed)
        return {0, QStringLiteral("看不懂的记录（%1）").arg(tag)};
    // A failure's size depends on its length field, so read that first.
    if (start.size() < kTagBytes + kLengthBytes)
        return {kTagBytes + kLengthBytes, {}};
    const auto length = numberAt<std::uint32_t>(start, kTagBytes);
    if (length > kReasonBytesMax)
        return {0, QStringLiteral("出错原因过长（%1 字节，最多 %2）").arg(length).arg(kReasonBytesMax)};
    // A 12-byte reason gives 4 + 4 + 12 = 20 bytes.
    return {kTagBytes + kLengthBytes + qsizetype(length), {}};
}

Record takeRecord(QByteArrayView whole, bool sampleRateKnown)
{
    Record record;
    const auto tag = numberAt<std::int32_t>(whole, 0);
    // No bounds are checked here; they rest on recordLength() having sized `whole`.
    if (!sampleRateKnown) {
        record.kind = Record::SampleRate;
        record.sampleRate = tag;
    } else if (tag > 0) {
        record.kind = Record::Samples;
        // The samples follow a 4-byte tag.
        record.samples = reinterpret_cast<const std::int16_t *>(whole.data() + kTagBytes);
        record.count = std::size_t(tag);
    } else if (tag == kPieceDone) {
        record.kind = Record::Done;
    } else {
        record.kind = Record::Failed;
        // The reason is whatever follows the tag and the length field.
        record.reason = QString::fromUtf8(whole.sliced(kTagBytes + kLengthBytes));
    }
    return record;
}

} // namespace speech::render_records
