#include "platform/http/FormBody.h"

#include <curl/curl.h>

namespace tiltaro {

namespace {
void appendEscaped(std::string& out, const std::string& text) {
    if (text.empty()) return;
    // curl_escape needs no handle; it percent-encodes every byte outside the unreserved set.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped) out += escaped;
    curl_free(escaped);
}
}  // namespace

std::string encodeFormBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        appendEscaped(body, name);
        body += '=';
        appendEscaped(body, value);
    }
    return body;
}

}  // namespace tiltaro
