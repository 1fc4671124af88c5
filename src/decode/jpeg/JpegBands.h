#pragma once
// A large picture in one baseline scan decoded in bands on several threads,
// its rows handed on in order from the calling thread (see JpegThreads).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// Whether the picture whose header `cinfo` has read (its output settings
// made) can be decoded in bands: one Huffman scan of three 8-bit components
// without restart markers, decoded to 24-bit colour.
bool CanDecodeInBands(const jpeg_decompress_struct& cinfo);

// Where the decoded rows go: `wanted[y]` says whether output row y is
// wanted; `put` hands one on, and false from it stops the decoding.
struct BandOutput {
    const std::vector<bool>* wanted;
    bool (*put)(void* context, int y, const std::uint32_t* row);
    void* context;
};

constexpr int kBandsNotFound = -100;   // nothing went to the sink: decode from the front
constexpr int kBandsStopped = -101;    // `put` said stop

class WorkerPool;

// Decodes the picture of `cinfo` (which is left as it is) from its scan's
// data, `size` bytes with the stuffed zero bytes taken out and followed by
// kEntropyPadding zero bytes, on the pool's threads and the calling one,
// which hands the rows on; bands of `bandRows` MCU rows (0: chosen).
// Returns 0, kBandsNotFound, kBandsStopped, or libjpeg's message number of
// an error in a band.
int DecodeInBands(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                  const BandOutput& output, WorkerPool& pool, int bandRows);
