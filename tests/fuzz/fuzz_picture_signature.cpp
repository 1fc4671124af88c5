// Any bytes through the signature reader: it stays inside them, and its
// answer depends on the first kSignatureBytes alone, so a file's kind never
// turns on what follows them.
// fuzz: -max_len=128
#include <cstddef>
#include <cstdint>

#include "decode/PictureSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PictureKind kind = KindOfContent(data, size);
    if (size > kSignatureBytes && KindOfContent(data, kSignatureBytes) != kind)
        __builtin_trap();
    return 0;
}
