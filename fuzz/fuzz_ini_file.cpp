#include "base/ini_file.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QByteArray field(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A second item, looked at before and after a write to the first: it reads
// as it did, or, where its names name the written item too, as the written
// value.
struct Bystander {
    QByteArray section;
    QByteArray key;
    std::optional<QByteArrayView> before;

    void checkAfter(QByteArrayView content, const std::optional<QByteArrayView> &written) const
    {
        const auto after = ini::findItem(content, section, key);
        fuzz::require(after == before || after == written, "a write changes no other item");
    }
};

} // namespace

// Any bytes may stand in an INI file. Whatever an item reads as, writing
// that back gives a file in which every item reads as before; and a value
// written reads back as it was written, leaving the other items alone.
//
// The input is the item's section, key and value, a second item's section
// and key, each ended by a backslash and one more byte ("\\\\" is one
// backslash), then the file's content.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray section = field(input);
    const QByteArray key = field(input);
    const QByteArray value = field(input);
    Bystander other{field(input), field(input), {}};
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArrayView content(rest.data(), qsizetype(rest.size()));
    other.before = ini::findItem(content, other.section, other.key);

    if (const auto read = ini::findItem(content, section, key)) {
        if (const auto same = ini::withItem(content, section, key, *read)) {
            fuzz::require(ini::findItem(*same, section, key) == read, "a value written back reads the same");
            other.checkAfter(*same, read);
        }
    }

    if (const auto written = ini::withItem(content, section, key, value)) {
        fuzz::require(ini::findItem(*written, section, key) == QByteArrayView(value), "a written value reads back");
        other.checkAfter(*written, QByteArrayView(value));
    }
    return 0;
}
