#pragma once
// Where the restart intervals of a baseline JPEG scan begin, read from its
// bytes alone. libjpeg starts each interval afresh (no DC prediction, no
// bits carried over), so an interval decodes from its own bytes whatever
// came before it; knowing where intervals begin, bands of the picture far
// apart can be decoded at once.
//
// Nothing here trusts the data. Only a scan that libjpeg reads without a
// doubt about where each interval begins is indexed: its bytes hold nothing
// but entropy-coded data, stuffed zero bytes (FF 00) and each restart marker
// in turn (RST0 to RST7, then RST0 again), exactly one fewer than the frame
// has intervals, then the end-of-image marker. A fill byte (FF FF), any
// other marker, a marker out of turn, too many or too few markers, or data
// that end without the end-of-image marker fail the index, and the picture
// is decoded from the front as usual.
#include <cstddef>
#include <cstdint>
#include <vector>

struct RestartIndex {
    // Offset of the first byte of every `step`-th interval (0, step,
    // 2 * step, ...), just after the marker that ends the one before.
    std::vector<std::size_t> starts;
    std::size_t end = 0;   // offset of the end-of-image marker
};

// Indexes `intervals` intervals of the scan whose entropy-coded data begin
// at data[0]; keeps at most intervals / step + 1 starts, however many
// markers the data hold. False when the scan is not as above.
bool IndexRestarts(const std::uint8_t* data, std::size_t size, std::uint64_t intervals, std::uint64_t step,
                   RestartIndex& index);
