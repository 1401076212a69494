// The game's JSON record reader: any reply body, no crash.
#include <cstdint>
#include <string>

#include "backend/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string why;
    (void)tiltaro::backend::parsePlayer(json, &why);
    (void)tiltaro::backend::parseTopList(json, &why);
    (void)tiltaro::backend::parseSystemStatus(json, &why);
    (void)tiltaro::backend::parseVersions(json, &why);
    return 0;
}
