/*
 * Handles UTF-8 at byte level. sanitize decodes and validates each sequence, while the other
 * functions only tell continuation bytes from the rest and so rely on well-formed text.
 */
#include "platform/ui/Utf8.h"

namespace tiltaro::utf8 {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at s[i], or 0 when it is broken.
size_t sequenceAt(const std::string& s, size_t i, char32_t& cp) {
    const unsigned char c = s[i];
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = s[i + k];
        if (!isContinuation(d)) return 0;
        // Each continuation byte adds six bits: 0xC3 0xA9 gives 0x03, then 0xC0 | 0x29 = 0xE9.
        cp = (cp << 6) | (d & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. The overlong
    // pair 0xC0 0x80 decodes to 0, below 0x80, and is refused, as are surrogates.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

size_t length(const std::string& s) {
    size_t count = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++count;
    return count;
}

std::string sanitize(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = sequenceAt(s, i, cp);
        if (n == 0) {
            // Skips a single byte, so good text after a broken start survives: 0xE2 0x41 loses
            // 0xE2 and keeps 0x41.
            ++i;
            continue;
        }
        // Line breaks and tabs are below 0x20 and are dropped too.
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) out.append(s, i, n);
        i += n;
    }
    return out;
}

void popBack(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = s.back();
        s.pop_back();
        // Stops after removing the byte that began the code point.
        if (!isContinuation(c)) return;
    }
}

std::string prefix(const std::string& s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            // Cuts just before code point n + 1 begins, so no sequence is split; shorter text is
            // returned whole.
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

}  // namespace tiltaro::utf8
