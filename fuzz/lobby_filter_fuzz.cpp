// The lobby filter parser on arbitrary text: it refuses or accepts without crashing or deep
// recursion, and an accepted filter evaluates against any room.
#include <cstdint>
#include <string_view>

#include "server/rooms/core/LobbyFilter.h"

using namespace tiltaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = rooms::LobbyFilter::parse(text);
    if (auto* f = std::get_if<rooms::LobbyFilter>(&parsed)) {
        static const wire::Properties rooms[] = {
            {},
            {{"C0", 1}, {"C1", 2}},
            {{"C0", 2}, {"C1", 0}, {"C2", std::string("12'4")}},
            {{"a", -2147483647 - 1}, {"b", std::string()}},
        };
        for (const auto& r : rooms) f->matches(r);
    }
    return 0;
}
