#include "fuzz_check.h"
#include "speech/espeak/render_records.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

namespace records = speech::render_records;

namespace {

constexpr qsizetype kLongestRecord = std::max(4 + qsizetype(records::kBlockSamplesMax) * 2,
                                              8 + qsizetype(records::kReasonBytesMax));

// A reason as a render process writes it and the program reads it back.
void checkFailureRecord(const QString &reason)
{
    const QByteArray written = records::failureRecord(reason);
    const auto head = records::recordLength(QByteArrayView(written).first(4), true);
    fuzz::require(head.refused.isEmpty() && head.bytes == 8, "a failure's tag asks for its length");
    const auto whole = records::recordLength(written, true);
    fuzz::require(whole.refused.isEmpty() && whole.bytes == written.size(), "a failure record is taken whole");
    const records::Record taken = records::takeRecord(written, true);
    fuzz::require(taken.kind == records::Record::Failed, "a failure record is a failure");
    const QByteArray said = taken.reason.toUtf8();
    fuzz::require(said.size() <= qsizetype(records::kReasonBytesMax), "a reason sent is within its bound");
    fuzz::require(reason.toUtf8().startsWith(said), "a reason sent is the reason's start");
    if (reason.toUtf8().size() <= qsizetype(records::kReasonBytesMax))
        fuzz::require(said == reason.toUtf8(), "a reason within the bound is sent whole");
}

} // namespace

// A render process may say anything on its pipe. The program reads it as it
// does there, a record at a time, asking each record's first bytes how many
// to read next: it never asks for more than the longest record a render
// process sends, a block holds no more samples than that, and a reason no
// more bytes. A reason a render process writes, however long, comes back as
// its start, cut at a character, within the bound.
//
// The input is the pipe's bytes (as FuzzedDataProvider cuts a string of
// random length), then the reason; its last bytes say how often the reason
// repeats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string pipe = input.ConsumeRandomLengthString(64 * 1024);
    const int repeats = input.ConsumeIntegralInRange(1, 3000);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    checkFailureRecord(
        fuzz::utf8Text(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size()).repeated(repeats));

    bool sampleRateKnown = false;
    qsizetype at = 0;
    std::vector<char> record; // aligned as the program's buffer is
    while (at < qsizetype(pipe.size())) {
        qsizetype have = 0;
        records::RecordLength length;
        for (;;) {
            length = records::recordLength(QByteArrayView(pipe.data() + at, have), sampleRateKnown);
            if (!length.refused.isEmpty() || have >= length.bytes)
                break;
            fuzz::require(length.bytes > have, "each answer asks for more bytes");
            fuzz::require(length.bytes <= kLongestRecord, "no record is longer than a render process sends");
            have = std::min(length.bytes, qsizetype(pipe.size()) - at);
            if (have < length.bytes)
                return 0; // the pipe ends inside a record
        }
        if (!length.refused.isEmpty()) {
            fuzz::require(length.bytes == 0, "a refused record has no length");
            return 0;
        }
        record.assign(pipe.data() + at, pipe.data() + at + length.bytes);
        const records::Record taken = records::takeRecord(QByteArrayView(record.data(), qsizetype(record.size())),
                                                          sampleRateKnown);
        switch (taken.kind) {
        case records::Record::SampleRate: sampleRateKnown = true; break;
        case records::Record::Samples:
            fuzz::require(taken.count >= 1 && taken.count <= std::size_t(records::kBlockSamplesMax),
                          "a block holds 1 to kBlockSamplesMax samples");
            fuzz::require(qsizetype(taken.count) * 2 + 4 == length.bytes, "a block is its samples");
            break;
        case records::Record::Failed:
            fuzz::require(length.bytes - 8 <= qsizetype(records::kReasonBytesMax), "a reason is at most its bound");
            break;
        case records::Record::Done: fuzz::require(length.bytes == 4, "a piece's end is its tag"); break;
        case records::Record::Incomplete: fuzz::require(false, "a whole record is a record"); break;
        }
        at += length.bytes;
    }
    return 0;
}
