#pragma once
// A large picture in one baseline scan with restart markers, decoded in
// bands on several threads and its rows handed on in order from the calling
// thread (see JpegThreads). Each band starts where a restart interval and a
// row of MCUs begin together, so it is a picture of its own to libjpeg: the
// band's intervals decode from their own bytes exactly as they do in the
// whole file. A band libjpeg has any doubt about (a warning or an error)
// stops the bands, and the picture is decoded from the front on one thread,
// which hands on the rows the bands did not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// Whether the picture whose header `cinfo` has read (its output settings
// made) can be decoded in bands: one Huffman scan of three 8-bit components
// with restart markers, decoded to 24-bit colour, whose rows of MCUs begin
// with a restart interval often enough for four bands at least. `periodRows`
// gets how often they do.
bool CanDecodeInBands(const jpeg_decompress_struct& cinfo, int& periodRows);

// Where the decoded rows go: `wanted[y]` says whether output row y is
// wanted; `put` hands one on, and false from it stops the decoding.
struct BandOutput {
    const std::vector<bool>* wanted;
    bool (*put)(void* context, int y, const std::uint32_t* row);
    void* context;
};

struct BandsOutcome {
    enum Kind {
        Done,       // every wanted row handed on
        Stopped,    // `put` said stop
        FromFront,  // decode the picture from the front, handing on rows from `resumeAt`
    } kind;
    int resumeAt = 0;   // the first output row not handed on
};

class WorkerPool;

// Decodes the picture of `cinfo` (which is left as it is) from its scan's
// `size` bytes, as the file holds them from the first byte of entropy-coded
// data, on the pool's threads and the calling one, which hands the rows on;
// bands of at least `bandRows` MCU rows (0: chosen). `periodRows` is what
// CanDecodeInBands gave.
BandsOutcome DecodeInBands(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                           int periodRows, const BandOutput& output, WorkerPool& pool, int bandRows);
