/*
 * Pure functions over the text they are given: no shared state and no required order of calls. The
 * two parsers answer nullopt for refused text, while the three problem functions answer nullopt
 * for accepted text, so the same empty optional has opposite meanings. isValidUtf8 alone decodes
 * multi-byte characters; the others judge single bytes.
 */
#include "Validation.h"

#include <charconv>

namespace tiltaro::web {

bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and its own payload bits, and each later byte
        // adds six more. For C3 A9 that is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end when the text
        // stops in the middle of a character.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // A code point must use its shortest form: C0 AF would decode to 0x2F, which fits one
        // byte. Surrogates and values above 0x10FFFF, which four bytes can also hold, are refused
        // with it.
        bool overlong =
            (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    // The longest 64-bit value, -9223372036854775808, takes exactly 20 characters.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12a" is caught only by
    // comparing the end pointer. Overflow shows up in ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    bool dot = false;
    // from_chars alone would also take "-1", "1e5" or "inf", so the characters are screened first.
    // A dot needs a digit on both sides: ".5" and "5." are refused.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            if (dot || i == 0 || i + 1 == text.size()) return std::nullopt;
            dot = true;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> usernameProblem(std::string_view name) {
    bool ok = name.size() >= 3 && name.size() <= 20;
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
        ok = ok && allowed;
    }
    if (ok) return std::nullopt;
    return "Your username must be 3 to 20 characters long and use only letters, digits, dots, "
           "hyphens or underscores.";
}

std::optional<std::string> emailProblem(std::string_view email) {
    const std::string problem = "Please enter a valid e-mail address.";
    if (email.size() < 3 || email.size() > 254) return problem;
    std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 ||
        email.find('@', at + 1) != std::string_view::npos)
        return problem;
    std::string_view domain = email.substr(at + 1);
    // With exactly one '@' ensured above, ada@example fails for want of a dot and "ada@example."
    // for having nothing after it.
    std::size_t dot = domain.rfind('.');
    if (domain.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size() ||
        domain.find("..") != std::string_view::npos)
        return problem;
    for (char c : email) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == ',' ||
            c == ';')
            return problem;
    }
    return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
    if (password.size() < 6) return "Your password must be at least 6 characters long.";
    if (password.size() > 128) return "Your password must be at most 128 characters long.";
    for (char c : password) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "Your password must not contain control characters.";
    }
    return std::nullopt;
}

std::string foldCase(std::string_view text) {
    std::string out(text);
    // Bytes outside A to Z stay as they are, so multi-byte characters survive and the locale has
    // no influence.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace tiltaro::web
