// The 239 country names a player may choose, in the order the picker lists them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tiltaro::backend {

std::span<const char* const> countryNames();
// The country of a region code ("TR" gives "Turkey"); none for a code no listed country has.
std::optional<std::string> countryOfRegion(std::string_view region);

}  // namespace tiltaro::backend
