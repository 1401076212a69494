// The 239 country names a player may choose, in the order the picker lists them.
#pragma once

#include <span>

namespace tiltaro::backend {

std::span<const char* const> countryNames();

}  // namespace tiltaro::backend
