// The web service's settings file: any text, no crash; a refusal comes with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tiltaro::web::Settings settings;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error = tiltaro::web::applyTomlText(settings, text, "fuzz.toml");
    (void)error;
    return 0;
}
