#include "skin_engine/skin_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes at all may reach the skin engine. Reading them must never go
// wrong, and whatever reads as a sheet must be the one spelling of that
// sheet: written again it gives the same bytes, and those read back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView block(data, qsizetype(size));
    const std::optional<QString> sheet = skin::readSkinBlock(block);
    if (!sheet)
        return 0;
    const QByteArray written = skin::makeSkinBlock(*sheet);
    if (written != block)
        std::abort();
    const std::optional<QString> again = skin::readSkinBlock(written);
    if (!again || *again != *sheet)
        std::abort();
    return 0;
}
