#pragma once
#include <cstddef>
#include <cstdint>

// Checks a metafile before the platform plays it. The players trust the
// sizes, counts, offsets and object indices in the records: a record of size
// 0 keeps them looping forever, and a count larger than its record makes them
// read past it. Only a file whose every record holds what it claims gets
// through: records framed inside the file, the header's sizes and counts
// agreeing with the records, an end record last, and for each record the
// player reads, its points, strings, bitmaps and regions inside it and its
// object indices naming objects created earlier and still alive. Record
// types the players do not know pass on their framing alone.
//
// Each returns the length of the metafile at the start of `data` when it is
// sound (bytes after its end record are no part of it), 0 when it is not.

// An enhanced metafile (EMF).
std::size_t CheckEnhancedMetafile(const std::uint8_t* data, std::size_t size);

// A Windows metafile (WMF), from its 18-byte header on (a placeable header
// before it is not part of `data`).
std::size_t CheckWindowsMetafile(const std::uint8_t* data, std::size_t size);
