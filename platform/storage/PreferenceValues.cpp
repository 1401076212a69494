/*
 * Looks a key up without inserting it, then uses std::get_if, which gives null for the other type,
 * so a mismatch returns the default instead of throwing.
 */
#include "platform/storage/PreferenceValues.h"

namespace tiltaro {

std::string textOf(const PreferenceMap& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return {};
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

int32_t intOf(const PreferenceMap& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return 0;
    const auto* i = std::get_if<int32_t>(&it->second);
    return i ? *i : 0;
}

}  // namespace tiltaro
