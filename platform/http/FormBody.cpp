/*
 * Builds the body in one pass, escaping names and values alike so that a literal '&' or '=' inside
 * them cannot be taken for a separator.
 */
#include "platform/http/FormBody.h"

namespace tiltaro {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The unsigned type keeps c >> 4 within 0 to 15: byte 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}
}  // namespace

std::string encodeFormBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even an empty first field leaves "=" behind, so later fields still get their '&'.
        if (!body.empty()) body += '&';
        appendEscaped(body, name);
        body += '=';
        appendEscaped(body, value);
    }
    return body;
}

}  // namespace tiltaro
