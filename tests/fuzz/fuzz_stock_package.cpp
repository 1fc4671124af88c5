// The package reader and the tile decoder on arbitrary bytes: as an image,
// and as a tile entry on its own.
// fuzz: -max_len=8192
#include <cstddef>
#include <cstdint>

#include "keep/StockPackage.h"
#include "core/AppError.h"

namespace {

void Decode(ByteView entry)
{
    try {
        InflateStockTile(entry);
    } catch (const AppError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StockPackage package;
    if (package.Open(data, size)) {
        for (std::uint16_t id = 1; id <= 12; ++id) {
            try {
                Decode(package.Entry(id));
            } catch (const AppError&) {
            }
        }
        package.Close();
    }
    Decode(ByteView{data, size});
    return 0;
}
