// The in-memory map behind every preferences store: text or int32 per key.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tiltaro {

using PreferenceValue = std::variant<std::string, int32_t>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// A key read with the other type than it was written with reads as absent ("" or 0).
std::string textOf(const PreferenceMap& map, std::string_view key);
int32_t intOf(const PreferenceMap& map, std::string_view key);

}  // namespace tiltaro
