#pragma once
// Reading a baseline JPEG scan's Huffman-coded data without decoding its
// pictures: where each row of MCUs begins, so that rows far apart can be
// decoded at once. Nothing here trusts the data: a code no table has, data
// that end too soon, or a start that cannot be found makes the search fail,
// and the picture is then decoded from the front as usual.
#include <cstddef>
#include <cstdint>
#include <vector>

// One table's codes, derived as libjpeg derives them and refused where
// libjpeg refuses them, so that both read the same symbols from any bits.
class HuffmanTable {
public:
    // `bits[1..16]`: how many codes there are of each length; `values`: the
    // symbols in code order. False for a table libjpeg would not take.
    bool Build(const std::uint8_t* bits, const std::uint8_t* values, bool dc);

    // The code at the top of `peek` (its first bit the highest): its length
    // and symbol, or 0 when no code of the table begins those bits.
    int Decode(std::uint64_t peek, int& symbol) const
    {
        const unsigned entry = lookup_[peek >> (64 - kLookahead)];
        if (entry != 0) {
            symbol = static_cast<int>(entry & 0xFF);
            return static_cast<int>(entry >> 8);
        }
        for (int length = kLookahead + 1; length <= 16; ++length) {
            const std::int32_t code = static_cast<std::int32_t>(peek >> (64 - length));
            if (code <= maxCode_[length]) {
                symbol = values_[(code + valueOffset_[length]) & 0xFF];
                return length;
            }
        }
        return 0;
    }

    // The AC code at the top of `peek` with the value bits after it: how
    // many bits both take, and how far through the block they move (0 for
    // the end of the block); false when no code of the table begins there.
    bool SkipAc(std::uint64_t peek, int& bits, int& advance) const
    {
        const unsigned entry = skip_[peek >> (64 - kSkipBits)];
        if (entry != 0) {
            bits = static_cast<int>(entry & 31);
            advance = static_cast<int>(entry >> 5);
            return true;
        }
        int symbol = 0;
        const int length = Decode(peek, symbol);
        if (length == 0)
            return false;
        bits = length + (symbol & 15);
        advance = AdvanceOf(symbol);
        return true;
    }

private:
    static constexpr int kLookahead = 9;
    static constexpr int kSkipBits = 11;
    // A block goes on past an AC symbol by its run of zeros and its value,
    // or by 16 zeros for a run alone of 15; any other run alone ends it.
    static int AdvanceOf(int symbol)
    {
        const int run = symbol >> 4;
        return (symbol & 15) != 0 ? run + 1 : run == 15 ? 16 : 0;
    }
    std::uint16_t skip_[1 << kSkipBits] = {};      // advance << 5 | bits, 0 for a longer code
    std::uint16_t lookup_[1 << kLookahead] = {};   // length << 8 | symbol, 0 for a longer code
    std::int32_t maxCode_[17] = {};
    std::int32_t valueOffset_[17] = {};
    std::uint8_t values_[256] = {};
};

// The blocks of one MCU in scan order: their tables and component (0..2).
struct McuLayout {
    static constexpr int kMaxBlocks = 10;   // libjpeg's limit too
    int blocks = 0;
    const HuffmanTable* dc[kMaxBlocks] = {};
    const HuffmanTable* ac[kMaxBlocks] = {};
    int component[kMaxBlocks] = {};
};

// Where an MCU begins in the scan's data with its stuffed zero bytes taken
// out: its first bit, and each component's DC value before it (the value
// its first block's difference is added to).
struct McuStart {
    std::uint64_t bit;
    std::int32_t dc[3];
};

// Readable zero bytes the data must be followed by.
constexpr std::size_t kEntropyPadding = 512;

// Whether any of the eight bytes of `word` is 0xFF, the byte that scan data
// stuff and markers begin with.
inline bool HasByteFF(std::uint64_t word)
{
    const std::uint64_t inverted = ~word;   // 0xFF bytes become zero bytes
    return ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
}

class WorkerPool;

// Takes the stuffed zero bytes out of `size` bytes of scan data in place, up
// to the first marker: an 0xFF byte that no zero byte follows, or the last
// byte when it is 0xFF. Returns the length of the data unstuffed and where
// the marker begins (`size` when there is none); the bytes from the marker
// on are left as they were. Data of more than two parts of `minPart` bytes
// are unstuffed in parts on the pool's threads, then put together.
struct Unstuffed {
    std::size_t length;
    std::size_t marker;
};
Unstuffed UnstuffScanData(std::uint8_t* data, std::size_t size, WorkerPool& pool,
                          std::size_t minPart = std::size_t{1} << 20);

// Finds the starts of MCUs 0, step, 2*step, ... count (the last one the
// end of the final MCU) in `size` bytes of unstuffed scan data, read in up
// to `partCount` parts at once on the pool's threads: each part is read from
// its beginning as if an MCU began there, and on past its end until an MCU
// starts where the next part's reading found one, from which on both read
// alike. False when the data do not hold `count` whole MCUs read without
// fault, or when a part's start cannot be found.
bool FindMcuStarts(const std::uint8_t* data, std::size_t size, const McuLayout& layout, std::uint64_t count,
                   std::uint64_t step, int partCount, WorkerPool& pool, std::vector<McuStart>& starts);
