#pragma once
#include <cstddef>
#include <cstdint>

// Where a decoder's bytes come from; read in large blocks.
class ByteStream {
public:
    // Reads up to `size` bytes into `buffer`, setting `got` (0 at the end).
    // False on a read failure. Must not throw.
    virtual bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept = 0;
    // How many bytes are still to come, when the stream knows.
    static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
    virtual std::uint64_t Left() const noexcept { return kUnknown; }

protected:
    ~ByteStream() = default;
};

class MemoryStream final : public ByteStream {
public:
    MemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept override;
    std::uint64_t Left() const noexcept override { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
