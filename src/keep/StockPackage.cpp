/*
 * Finds numbered raw-data resources in a 32-bit PE image held in memory and unpacks compressed
 * tiles. Open checks the headers and keeps offsets; Find then walks the resource tables, with
 * AtRva turning each address into a bounds-checked pointer. The image is not copied, so the
 * caller's bytes must outlive both the open package and the views it returns. Entry throws where
 * Find returns nothing.
 */
#include "keep/StockPackage.h"

#include <zlib.h>

#include <algorithm>

#include "core/AppError.h"
#include "core/LittleEndian.h"

namespace {

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMagicPe32 = 0x010B;
constexpr std::uint16_t kExecutableImage = 0x0002;
constexpr std::uint32_t kResourceTypeRcdata = 10;
// In a resource table entry this bit marks a target that is another table; without it the target
// is a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kMaxSections = 96;   // the most the system's loader accepts

using le::U16;
using le::U32;

// Ends the decoder on every way out of InflateStockTile.
struct InflateScope {
    z_stream* stream;
    ~InflateScope() { inflateEnd(stream); }
};

}  // namespace

bool StockPackage::Open(const std::uint8_t* image, std::size_t size)
{
    // Clearing first means that a failed Open leaves the package empty, not on its former image.
    Close();
    if (!image || size < 0x40 || image[0] != 'M' || image[1] != 'Z')
        return false;
    // Offsets from the image are added up in 64 bits, so a huge value cannot wrap round and pass
    // the size checks. The 24 bytes are the signature and the file header, which the next test
    // proves to be inside.
    const std::uint64_t pe = U32(image + 0x3C);
    const std::uint64_t optional = pe + 24;
    if (optional > size)
        return false;
    const std::uint8_t* header = image + pe;
    if (header[0] != 'P' || header[1] != 'E' || header[2] != 0 || header[3] != 0)
        return false;
    const std::uint8_t* file = header + 4;
    const std::uint16_t sections = U16(file + 2);
    const std::uint16_t optionalSize = U16(file + 16);
    if (U16(file) != kMachineI386 || !(U16(file + 18) & kExecutableImage) || sections > kMaxSections)
        return false;
    if (optionalSize < 96 || optional + optionalSize > size || U16(image + optional) != kMagicPe32)
        return false;
    const std::uint64_t table = optional + optionalSize;
    if (table + std::uint64_t{sections} * kSectionHeaderSize > size)
        return false;

    image_ = image;
    size_ = size;
    sectionTable_ = static_cast<std::size_t>(table);
    sectionCount_ = sections;
    const std::uint8_t* opt = image + optional;
    // The resource directory is the third in the list, so it needs a count above 2 and a header of
    // at least 96 + 24 = 120 bytes. Without it Open still succeeds, but resourceRva_ stays 0 and
    // Find returns nothing.
    if (U32(opt + 92) > 2 && optionalSize >= 96 + 3 * 8) {
        resourceRva_ = U32(opt + 96 + 2 * 8);
        resourceSize_ = U32(opt + 96 + 2 * 8 + 4);
    }
    return true;
}

void StockPackage::Close()
{
    image_ = nullptr;
    size_ = 0;
    sectionTable_ = 0;
    sectionCount_ = 0;
    resourceRva_ = 0;
    resourceSize_ = 0;
}

const std::uint8_t* StockPackage::AtRva(std::uint64_t rva, std::uint64_t size) const
{
    for (std::uint16_t i = 0; i < sectionCount_; ++i) {
        const std::uint8_t* section = image_ + sectionTable_ + i * kSectionHeaderSize;
        const std::uint64_t va = U32(section + 12);
        const std::uint64_t raw = U32(section + 16);
        const std::uint64_t pointer = U32(section + 20);
        // Passing over a section that starts beyond the file also keeps size_ - pointer below from
        // going under zero.
        if (rva < va || pointer > size_)
            continue;
        const std::uint64_t inFile = std::min<std::uint64_t>(raw, size_ - pointer);
        // The whole range must lie in the section's bytes on file. With va 0x1000, raw 0x200 and
        // pointer 0x400, address 0x1010 is offset 0x10 and so file position 0x410. Comparing size
        // with what is left avoids a sum that could overflow.
        if (rva - va < inFile && size <= inFile - (rva - va))
            return image_ + pointer + (rva - va);
    }
    return nullptr;
}

bool StockPackage::FindEntry(std::uint32_t tableOffset, std::uint16_t id, bool first, std::uint32_t& target) const
{
    const std::uint64_t tableRva = std::uint64_t{resourceRva_} + tableOffset;
    const std::uint8_t* table = AtRva(tableRva, 16);
    if (!table)
        return false;
    // A table has a 16-byte header with the two entry counts at its end, then 8 bytes for each
    // entry: the id, then the target.
    const std::uint32_t named = U16(table + 12);
    const std::uint32_t total = named + U16(table + 14);
    const std::uint8_t* entries = AtRva(tableRva + 16, std::uint64_t{total} * 8);
    if (!entries)
        return false;
    if (first) {
        if (total == 0)
            return false;
        target = U32(entries + 4);
        return true;
    }
    // Named entries stand before those with ids, so the search for an id skips them.
    for (std::uint32_t i = named; i < total; ++i) {
        if (U32(entries + i * 8) == id) {
            target = U32(entries + i * 8 + 4);
            return true;
        }
    }
    return false;
}

std::optional<ByteView> StockPackage::Find(std::uint16_t id) const
{
    std::uint32_t type = 0, name = 0, language = 0;
    // The tree has three fixed levels: type, id, language. The first two must lead to tables and
    // the last to data, so tables that point back at themselves cannot cause an endless walk. A
    // target of 0x80000018 means the table at offset 0x18 of the resources. The first language
    // listed is taken.
    if (!image_ || resourceRva_ == 0 ||
        !FindEntry(0, kResourceTypeRcdata, false, type) || !(type & kHighBit) ||
        !FindEntry(type & ~kHighBit, id, false, name) || !(name & kHighBit) ||
        !FindEntry(name & ~kHighBit, 0, true, language) || (language & kHighBit))
        return std::nullopt;
    const std::uint8_t* data = AtRva(std::uint64_t{resourceRva_} + language, 16);
    if (!data)
        return std::nullopt;
    const std::uint32_t size = U32(data + 4);
    // The data's address counts from the image base, unlike the table targets, so resourceRva_ is
    // not added.
    const std::uint8_t* bytes = AtRva(U32(data), size);
    if (!bytes)
        return std::nullopt;
    return ByteView{bytes, size};
}

ByteView StockPackage::Entry(std::uint16_t id) const
{
    if (const std::optional<ByteView> entry = Find(id))
        return *entry;
    throw AppError(MissingResourceMessage(id));
}

std::wstring MissingResourceMessage(std::uint16_t id)
{
    return L"Resource " + std::to_wstring(id) + L" not found";
}

std::vector<std::uint8_t> InflateStockTile(ByteView entry)
{
    // An entry begins with four bytes that give the unpacked length, and the zlib stream follows.
    if (entry.size < 4)
        throw AppError(L"Stream read error");
    const std::uint32_t length = U32(entry.data);
    if (length == 0)
        throw AppError(L"Invalid stream operation");
    if (length > kMaxStockTileSize)
        throw AppError(L"Stream read error");

    // Zeroed allocator fields make zlib use its own default memory functions.
    z_stream stream{};
    const std::size_t input = entry.size - 4;
    stream.next_in = const_cast<Bytef*>(entry.data + 4);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(input, 0xFFFFFFFFu));
    if (inflateInit2(&stream, 15) != Z_OK)
        throw AppError(L"Error");
    // Set up only after inflateInit2 has succeeded, so inflateEnd gets an initialised stream, also
    // when a throw below leaves the function.
    InflateScope scope{&stream};

    // The buffer grows with what really comes out, so a damaged entry that
    // promises a large N and yields little costs little.
    std::vector<std::uint8_t> out(std::min<std::size_t>(length, 256u << 10));
    std::size_t produced = 0;
    while (produced < length) {
        // Doubles up to the exact length: for 600000 the sizes are 262144, 524288 and 600000. The
        // output pointer is set anew each round because resizing may move the buffer.
        if (produced == out.size())
            out.resize(std::min<std::size_t>(length, out.size() * 2));
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        switch (status) {
        case Z_OK:
            break;
        case Z_STREAM_END:
            // A stream that ends before the promised length is an error; once the length is
            // reached the loop stops, and out is exactly that long.
            if (produced < length)
                throw AppError(L"Stream read error");
            break;
        // There is room for output in each round, so no progress means that the input has run out.
        case Z_BUF_ERROR:
            throw AppError(L"Stream read error");
        default:   // Z_NEED_DICT, Z_DATA_ERROR, Z_STREAM_ERROR, Z_MEM_ERROR
            throw AppError(L"Error");
        }
    }
    return out;
}
