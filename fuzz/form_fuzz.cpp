// The web service's form-body parser: any bytes, no crash; what it accepts
// encodes and parses back to the same fields.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto form = tiltaro::web::parseForm(body);
    if (!form) return 0;
    std::string again;
    for (const auto& [k, v] : *form)
        again += (again.empty() ? "" : "&") + tiltaro::web::encodeFormValue(k) + "=" +
                 tiltaro::web::encodeFormValue(v);
    auto back = tiltaro::web::parseForm(again);
    if (!back || *back != *form) std::abort();
    return 0;
}
