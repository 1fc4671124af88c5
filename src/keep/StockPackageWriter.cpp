/*
 * Builds a resource-only PE image in one buffer, which StockPackage can read back.
 * MakeStockPackage passes each tile through MakeStockTileEntry and gives the entries to
 * MakeResourceImage, which works out the whole layout before it writes tables, data and headers.
 * Offsets inside the resource tables count from the section's start, data entries hold RVAs, and
 * buffer positions count from the image's start.
 */
#include "keep/StockPackageWriter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include "core/LittleEndian.h"

namespace {

// The section starts at RVA 0x1000 but at file offset 0x200, so data at RVA 0x1050 lies at byte
// 0x250 of the image.
constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kPeOffset = 0x40;

// An exact multiple stays as it is: with alignment 0x200, 0x200 gives 0x200 and 0x201 gives 0x400.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

using le::Put16;
using le::Put32;

// A resource directory table with `count` integer-id entries and no names.
void PutDirectory(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t count)
{
    // Offset 14 of the 16-byte table header counts the id entries; the count of named ones before
    // it stays zero from the zero-filled buffer.
    Put16(out, at + 14, count);
}

}  // namespace

std::vector<std::uint8_t> MakeStockTileEntry(const std::vector<std::uint8_t>& tileFile, int level)
{
    // compressBound gives the worst case, so the buffer has room for any result; compress2 then
    // puts the real length in packed, and the entry is cut to it.
    uLongf packed = compressBound(static_cast<uLong>(tileFile.size()));
    std::vector<std::uint8_t> entry(4 + packed);
    Put32(entry, 0, static_cast<std::uint32_t>(tileFile.size()));
    if (compress2(entry.data() + 4, &packed, tileFile.data(), static_cast<uLong>(tileFile.size()), level) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    entry.resize(4 + packed);
    entry.shrink_to_fit();
    return entry;
}

std::vector<std::uint8_t> MakeResourceImage(std::vector<PackageResource> resources)
{
    std::vector<PackageResource*> sorted;
    for (auto& r : resources)
        sorted.push_back(&r);
    // Resource directories list their ids in ascending order. Pointers are sorted instead of the
    // resources, and equal ids keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PackageResource* a, const PackageResource* b) { return a->id < b->id; });
    const auto n = static_cast<std::uint32_t>(sorted.size());

    // .rsrc: root (type RCDATA) -> names -> one language each -> data entries -> data.
    const std::uint32_t typeTable = 16 + 8;
    // A table is 16 bytes plus 8 for each entry, and a data entry is 16. With n = 2 the language
    // tables start at 56, the data entries at 104 and the data at 136.
    const std::uint32_t languageTables = typeTable + 16 + 8 * n;
    const std::uint32_t dataEntries = languageTables + 24 * n;
    std::uint32_t dataSize = 0;
    // Must round as the advance of blob in the loop below does, or the data would not fit the
    // space counted here.
    for (const auto* r : sorted)
        dataSize += AlignUp(static_cast<std::uint32_t>(r->bytes.size()), 8);
    const std::uint32_t blobs = AlignUp(dataEntries + 16 * n, 8);
    const std::uint32_t rsrcSize = blobs + dataSize;
    const std::uint32_t rawSize = AlignUp(rsrcSize, kFileAlignment);

    // The section is built where it lies in the image: a package holds the
    // whole background, so no second copy of it is made.
    std::vector<std::uint8_t> image(kHeadersSize + rawSize);
    const std::size_t rsrc = kHeadersSize;
    PutDirectory(image, rsrc, 1);
    Put32(image, rsrc + 16, 10);
    // The top bit marks an offset to another table; the language entry below leaves it clear
    // because it leads to a data entry.
    Put32(image, rsrc + 20, 0x80000000u | typeTable);
    PutDirectory(image, rsrc + typeTable, n);
    std::uint32_t blob = blobs;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::vector<std::uint8_t>& bytes = sorted[i]->bytes;
        const std::uint32_t language = languageTables + 24 * i;
        const std::uint32_t data = dataEntries + 16 * i;
        Put32(image, rsrc + typeTable + 16 + 8 * i, sorted[i]->id);
        Put32(image, rsrc + typeTable + 16 + 8 * i + 4, 0x80000000u | language);
        PutDirectory(image, rsrc + language, 1);
        Put32(image, rsrc + language + 16, 0);   // neutral language
        Put32(image, rsrc + language + 20, data);
        Put32(image, rsrc + data, kSectionRva + blob);
        Put32(image, rsrc + data + 4, static_cast<std::uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), image.begin() + rsrc + blob);
        blob += AlignUp(static_cast<std::uint32_t>(bytes.size()), 8);
        bytes = {};
    }

    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kPeOffset);
    image[kPeOffset] = 'P';
    image[kPeOffset + 1] = 'E';
    const std::size_t file = kPeOffset + 4;
    Put16(image, file, 0x014C);           // i386
    Put16(image, file + 2, 1);            // one section
    // 96 bytes of fixed fields and 16 data directories of 8 bytes make 224, which is 0xE0.
    Put16(image, file + 16, 0xE0);        // PE32 optional header
    Put16(image, file + 18, 0x2000 | 0x0100 | 0x0008 | 0x0004 | 0x0002);   // DLL, 32-bit, stripped, executable
    const std::size_t opt = file + 20;
    Put16(image, opt, 0x010B);            // PE32
    image[opt + 2] = 2;                   // linker version
    Put32(image, opt + 8, rawSize);       // initialised data
    Put32(image, opt + 16, 0);            // no entry point
    Put32(image, opt + 20, kSectionRva);  // base of code
    Put32(image, opt + 24, kSectionRva);  // base of data
    Put32(image, opt + 28, 0x10000000);   // image base
    Put32(image, opt + 32, kSectionAlignment);
    Put32(image, opt + 36, kFileAlignment);
    Put16(image, opt + 40, 4);            // operating system version 4.0
    Put16(image, opt + 48, 4);            // subsystem version 4.0
    // The image's size in memory, in whole section alignments: an rsrcSize of 0x1234 gives 0x1000
    // + 0x2000 = 0x3000.
    Put32(image, opt + 56, kSectionRva + AlignUp(rsrcSize, kSectionAlignment));
    Put32(image, opt + 60, kHeadersSize);
    Put16(image, opt + 68, 2);            // Windows GUI
    Put32(image, opt + 72, 0x100000);     // stack reserve, commit, heap reserve, commit
    Put32(image, opt + 76, 0x1000);
    Put32(image, opt + 80, 0x100000);
    Put32(image, opt + 84, 0x1000);
    Put32(image, opt + 92, 16);           // data directories
    // Data directory 2 is the resource table, through which a reader finds the section's root.
    Put32(image, opt + 96 + 2 * 8, kSectionRva);
    Put32(image, opt + 96 + 2 * 8 + 4, rsrcSize);

    const std::size_t section = opt + 0xE0;
    const char name[] = ".rsrc";
    std::copy(name, name + 5, image.begin() + section);
    Put32(image, section + 8, rsrcSize);
    Put32(image, section + 12, kSectionRva);
    Put32(image, section + 16, rawSize);
    Put32(image, section + 20, kHeadersSize);
    Put32(image, section + 36, 0x40000040u);   // initialised data, readable
    return image;
}

std::vector<std::uint8_t> MakeStockPackage(const std::vector<std::vector<std::uint8_t>>& tileFiles)
{
    std::vector<PackageResource> resources;
    // Ids start at 1, so tileFiles[0] becomes resource 1.
    for (std::size_t i = 0; i < tileFiles.size(); ++i)
        resources.push_back({static_cast<std::uint16_t>(i + 1), MakeStockTileEntry(tileFiles[i])});
    return MakeResourceImage(std::move(resources));
}
