// The 239 country names a player may choose, in the order the picker lists them, and the rule
// that names a country's flag image.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tiltaro::backend {

std::span<const char* const> countryNames();

// The name in lower case with every space made "-", all else kept: "korea,-republic-of".
std::string flagName(std::string_view country);
// The flag image resource: "flagsrounded/" and the flag name.
std::string flagImage(std::string_view country);

}  // namespace tiltaro::backend
