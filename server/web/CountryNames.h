// The 239 country names a player may choose, exactly as the game shows them.
#pragma once

#include <span>
#include <string_view>

namespace tiltaro::web {

std::span<const char* const> countryNames();
bool isCountryName(std::string_view name);

}  // namespace tiltaro::web
