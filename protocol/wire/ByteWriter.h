// Appends little-endian numbers, LEB128 varints and length-prefixed strings to a byte buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tiltaro::wire {

// Holds only a reference to the caller's vector, which must outlive the writer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void varint(std::uint64_t v);
    void string(std::string_view s);
    // Writes no length, so the reader has to know the count or take the rest of the message.
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

    // Counts the whole buffer, including bytes that were there before this writer.
    std::size_t size() const { return out_.size(); }
    std::vector<std::uint8_t>& buffer() { return out_; }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace tiltaro::wire
