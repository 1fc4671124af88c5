#pragma once
// Small metafiles built field by field, sound unless a test breaks them; for
// the checker's unit tests and for the hostile files the Wine suites play.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>
#include "core/LittleEndian.h"

namespace samples {

using Bytes = std::vector<std::uint8_t>;

// Appending and setting little-endian fields.
inline void Put16(Bytes& b, std::uint32_t v) { le::Append16(b, v); }
inline void Put32(Bytes& b, std::uint32_t v) { le::Append32(b, v); }
using le::Put16;
using le::Put32;
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An enhanced metafile record: type, size, then 32-bit fields and raw bytes.
inline Bytes Emr(std::uint32_t type, std::initializer_list<std::uint32_t> fields, const Bytes& tail = {})
{
    Bytes r;
    Put32(r, type);
    Put32(r, static_cast<std::uint32_t>(8 + 4 * fields.size() + tail.size()));
    for (std::uint32_t f : fields)
        Put32(r, f);
    return r + tail;
}

// Header (bounds, a 20 x 10 mm frame, 200 x 100 device pixels of 0.1 mm),
// the records, and an end record; sizes and counts filled in.
inline Bytes Emf(const std::vector<Bytes>& records, std::uint32_t handles = 4, bool withEof = true)
{
    Bytes b;
    for (std::uint32_t v : {1u, 88u, 0u, 0u, 199u, 99u, 0u, 0u, 2000u, 1000u, 0x464D4520u, 0x10000u, 0u, 0u})
        Put32(b, v);
    Put16(b, handles);
    Put16(b, 0);
    for (std::uint32_t v : {0u, 0u, 0u, 200u, 100u, 20u, 10u})
        Put32(b, v);
    std::uint32_t count = 1;
    for (const Bytes& r : records) {
        b = b + r;
        ++count;
    }
    if (withEof) {
        b = b + Emr(14, {0, 16, 20});
        ++count;
    }
    Put32(b, 48, static_cast<std::uint32_t>(b.size()));
    Put32(b, 52, count);
    return b;
}

// A BITMAPINFOHEADER of an uncompressed bitmap with no colour table beyond
// what the depth needs, and its rows of zero pixels.
inline Bytes DibHeader(std::int32_t width, std::int32_t height, std::uint32_t bpp, std::uint32_t compression = 0,
                       std::uint32_t imageSize = 0)
{
    Bytes b;
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        Put32(b, v);
    Put16(b, 1);
    Put16(b, bpp);
    for (std::uint32_t v : {compression, imageSize, 0u, 0u, 0u, 0u})
        Put32(b, v);
    if (bpp <= 8)
        b.resize(b.size() + 4 * (1u << bpp));
    return b;
}
inline std::uint32_t RowBytes(std::int32_t width, std::uint32_t bpp) { return (width * bpp + 31) / 32 * 4; }

// EMR_STRETCHDIBITS of a bitmap whose pixel bytes number `bits`.
inline Bytes StretchDiBits(const Bytes& info, std::uint32_t bits)
{
    const auto infoSize = static_cast<std::uint32_t>(info.size());
    return Emr(81, {0, 0, 199, 99, 0, 0, 0, 0, 2, 2, 80, infoSize, 80 + infoSize, bits, 0, 0xCC0020, 200, 100},
               info + Bytes(bits, 0x5A));
}

// A Windows metafile record: size in words, function, 16-bit parameters.
inline Bytes Mr(std::uint32_t function, std::initializer_list<std::uint32_t> params, const Bytes& tail = {})
{
    Bytes r;
    Put32(r, static_cast<std::uint32_t>(3 + params.size() + (tail.size() + 1) / 2));
    Put16(r, function);
    for (std::uint32_t p : params)
        Put16(r, p);
    r = r + tail;
    if (r.size() % 2)
        r.push_back(0);
    return r;
}

// Header, the records and an end record; sizes filled in.
inline Bytes Wmf(const std::vector<Bytes>& records, std::uint32_t objects = 3, bool withEof = true)
{
    Bytes b;
    for (std::uint32_t v : {1u, 9u, 0x300u})
        Put16(b, v);
    Put32(b, 0);
    Put16(b, objects);
    Put32(b, 0);
    Put16(b, 0);
    std::uint32_t largest = 3;
    for (Bytes r : records) {
        largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(r.size() / 2));
        b = b + r;
    }
    if (withEof)
        b = b + Mr(0, {});
    Put32(b, 6, static_cast<std::uint32_t>(b.size() / 2));
    Put32(b, 12, largest);
    return b;
}

}  // namespace samples
