/*
 * Turns a span of bytes into numbers, strings and sub-spans by moving one cursor forward. Reads
 * pass through need() before they touch memory, directly or by way of another read. fail() records
 * the reason and also moves the cursor to the end, so a failed reader has nothing left to hand
 * out. Multi-byte numbers are built by shifts, independent of the host's byte order.
 */
#include "protocol/wire/ByteReader.h"

#include <cmath>
#include <cstring>

namespace tiltaro::wire {

void ByteReader::fail(const char* why) {
    // The first reason is kept, since later failures are often only consequences of it.
    if (!error_) error_ = why;
    p_ = end_;
}

bool ByteReader::need(std::size_t n) {
    if (error_) return false;
    if (remaining() < n) {
        fail("truncated");
        return false;
    }
    return true;
}

std::uint8_t ByteReader::u8() {
    if (!need(1)) return 0;
    return *p_++;
}

std::uint16_t ByteReader::u16() {
    if (!need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return v;
}

float ByteReader::f32() {
    std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) {
        fail("non-finite float");
        return 0.0f;
    }
    return v;
}

bool ByteReader::boolean() {
    std::uint8_t b = u8();
    if (b > 1) fail("bool out of range");
    return b == 1;
}

// Seven bits per byte, lowest group first: AC 02 gives 0x2C | (2 << 7) = 300. Ten bytes is the
// longest form taken; a result above max fails and returns 0.
std::uint64_t ByteReader::varint(std::uint64_t max) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (!need(1)) return 0;
        std::uint8_t b = *p_++;
        v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (v > max) {
                fail("number out of range");
                return 0;
            }
            return v;
        }
    }
    fail("varint too long");
    return 0;
}

std::string_view ByteReader::stringView(std::size_t maxBytes) {
    std::uint64_t n = varint(maxBytes);
    // A failed length comes back as 0, and need(0) still refuses because the error is set; a real
    // zero length gives an empty string.
    if (!need(static_cast<std::size_t>(n))) return {};
    std::string_view s(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(n));
    if (!isValidUtf8(s)) {
        fail("invalid UTF-8");
        return {};
    }
    p_ += n;
    return s;
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t n) {
    if (!need(n)) return {};
    std::span<const std::uint8_t> s(p_, n);
    p_ += n;
    return s;
}

bool isValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            if (c == 0) return false;  // keeps C strings and logs whole
            ++p;
            continue;
        }
        int len;
        unsigned cp;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (end - p < len) return false;
        for (int i = 1; i < len; ++i) {
            // Continuation bytes are 10xxxxxx and add six bits each: E2 82 AC goes 0x2, 0x82,
            // 0x20AC.
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += len;
    }
    return true;
}

}  // namespace tiltaro::wire
