// Reads what ByteWriter writes, range-checked: the first failure (truncation, an over-long
// string, invalid UTF-8, a non-finite float) marks the reader failed with a reason, and every
// later read returns a zero value. Callers check ok() once at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tiltaro::wire {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data)
        : p_(data.data()), end_(data.data() + data.size()) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // Finite floats only: NaN and infinities never reach game code.
    float f32();
    bool boolean();
    std::uint64_t varint(std::uint64_t max);
    // A UTF-8 string of at most maxBytes; the view points into the input.
    std::string_view stringView(std::size_t maxBytes);
    std::string string(std::size_t maxBytes) { return std::string(stringView(maxBytes)); }
    std::span<const std::uint8_t> bytes(std::size_t n);

    bool ok() const { return error_ == nullptr; }
    bool atEnd() const { return p_ == end_; }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    const std::uint8_t* position() const { return p_; }
    const char* error() const { return error_ ? error_ : ""; }
    void fail(const char* why);

private:
    bool need(std::size_t n);

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    const char* error_ = nullptr;
};

bool isValidUtf8(std::string_view s);

}  // namespace tiltaro::wire
