// Any bytes through both metafile checks, as a whole file and past a
// placeable header. A sound file's length lies inside the bytes, and the
// file cut to that length is sound too.
// fuzz: -max_len=16384
#include <cstddef>
#include <cstdint>

#include "decode/metafile/MetafileCheck.h"

namespace {

void Check(std::size_t (*check)(const std::uint8_t*, std::size_t), const std::uint8_t* data, std::size_t size)
{
    const std::size_t length = check(data, size);
    if (length > size || (length && check(data, length) != length))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(CheckEnhancedMetafile, data, size);
    Check(CheckWindowsMetafile, data, size);
    if (size > 22)
        Check(CheckWindowsMetafile, data + 22, size - 22);
    return 0;
}
