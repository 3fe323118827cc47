#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the program and its render processes (nuoou-render) say to each
// other over pipes, in the machine's byte order.
//
// Program → render process, per piece: a PieceRequest, then its text in
// UTF-8. Closing the pipe ends the process.
//
// Render process → program: first its sample rate as one std::int32_t; then
// per piece any number of sample blocks (a count from 1 to kBlockSamplesMax,
// then that many std::int16_t), closed by kPieceDone, or by kPieceFailed
// with a reason (a std::uint32_t length of at most kReasonBytesMax, then
// UTF-8).
namespace speech::render_records {

struct PieceRequest {
    std::uint32_t textBytes = 0;
    std::uint8_t sentenceEnd = 0;
};

constexpr std::int32_t kPieceDone = 0;
constexpr std::int32_t kPieceFailed = -1;

// The program sizes its buffers by what a render process says, so every
// length it says is bounded: a record past a bound is the process's failure.
// Blocks of a quarter megabyte: the program wakes once per block, and
// smaller ones cost it a core's twentieth in wake-ups on a long render.
constexpr std::int32_t kBlockSamplesMax = 128 * 1024;
constexpr std::uint32_t kReasonBytesMax = 4096;

// Blocking, through interruptions; false once the other end is gone.
bool writeAll(int fd, const void *data, std::size_t size);
bool readAll(int fd, void *data, std::size_t size);

// A failure record; a reason longer than kReasonBytesMax is cut at a
// character.
QByteArray failureRecord(const QString &reason);
bool writeFailure(int fd, const QString &reason);

// One record from a render process, as the program reads it.
struct Record {
    enum Kind { Incomplete, SampleRate, Samples, Done, Failed } kind = Incomplete;
    std::int32_t sampleRate = 0;
    const std::int16_t *samples = nullptr; // into the record's bytes
    std::size_t count = 0;
    QString reason; // why the piece failed, or why the record is refused
};

// What the first bytes of a record say of its length: the whole record's,
// once enough of it came to tell, and until then how many to read before
// asking again. `refused` says why a record breaks a bound or is no record
// at all; its length is then 0.
struct RecordLength {
    qsizetype bytes = 0;
    QString refused;
};
// `start` holds the record's first bytes; `sampleRateKnown` once the first
// record, the sample rate, has been read.
RecordLength recordLength(QByteArrayView start, bool sampleRateKnown);

// The record of exactly the length recordLength() gave, which `whole` must
// be suitably aligned for (a buffer's start is).
Record takeRecord(QByteArrayView whole, bool sampleRateKnown);

} // namespace speech::render_records
