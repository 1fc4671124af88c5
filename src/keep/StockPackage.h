#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bytes held elsewhere (the package's mapped view); never owned.
struct ByteView {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Reader of the stock background package cs16img.ipk: a 32-bit (i386, PE32)
// module image whose RCDATA resources 1 to 12 hold the stock tiles. The image
// is read as file bytes through its own resource table and never loaded, so
// no code of the package runs. Every offset and size is checked against the
// bytes given; the reader keeps pointers into them and copies nothing.
class StockPackage {
public:
    // False when the bytes are not a 32-bit i386 PE image.
    bool Open(const std::uint8_t* image, std::size_t size);
    // The bytes of RCDATA resource `id` in place, first language found.
    // Throws AppError "Resource <id> not found" when there is none.
    ByteView Entry(std::uint16_t id) const;
    // The same, or nothing when the package has no such resource.
    std::optional<ByteView> Find(std::uint16_t id) const;
    void Close();
    bool IsOpen() const { return image_ != nullptr; }

private:
    // The file bytes at `rva` when all `size` of them lie in one section's raw data.
    const std::uint8_t* AtRva(std::uint64_t rva, std::uint64_t size) const;
    // The entry of a resource directory table with the given integer id.
    bool FindEntry(std::uint32_t tableOffset, std::uint16_t id, bool first, std::uint32_t& target) const;

    const std::uint8_t* image_ = nullptr;
    std::size_t size_ = 0;
    std::size_t sectionTable_ = 0;
    std::uint16_t sectionCount_ = 0;
    std::uint32_t resourceRva_ = 0;
    std::uint32_t resourceSize_ = 0;
};

// A tile file is well under 300 KB; a larger length marks a damaged entry and
// is refused before any memory is spent on it.
constexpr std::uint32_t kMaxStockTileSize = 64u << 20;

// Decodes one tile entry: a little-endian length N, then a zlib stream that is
// inflated only until N bytes have come out. Throws AppError with "Stream read
// error" (entry shorter than four bytes, data ending early, N too large),
// "Invalid stream operation" (N is 0) or "Error" (zlib rejects the data).
std::vector<std::uint8_t> InflateStockTile(ByteView entry);

// The missing-resource error text.
std::wstring MissingResourceMessage(std::uint16_t id);
