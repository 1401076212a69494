// Clock numbers as the match screens write them: whole seconds, halves rounded away from zero,
// and nothing at all below one half.
#pragma once

#include <cmath>
#include <string>

namespace tiltaro::online {

inline std::string wholeSeconds(float value) {
    if (!std::isfinite(value) || std::fabs(value) < 0.5f) return "";
    return std::to_string(std::lround(value));
}

}  // namespace tiltaro::online
