/*
 * Copies bytes out of memory, each read resuming where the last one stopped.
 */
#include "decode/ByteStream.h"

#include <algorithm>
#include <cstring>

bool MemoryStream::Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept
{
    got = std::min(size, size_ - pos_);
    std::memcpy(buffer, data_ + pos_, got);
    pos_ += got;
    return true;
}
