// Clock numbers as the match screens write them: whole seconds, halves rounded away from zero.
// The shot clock shows nothing below one half; the match clock stays at 0 once it has run out.
#pragma once

#include <cmath>
#include <string>

namespace tiltaro::online {

inline std::string wholeSeconds(float value) {
    if (!std::isfinite(value) || std::fabs(value) < 0.5f) return "";
    return std::to_string(std::lround(value));
}

inline std::string matchClockSeconds(float value) {
    if (!std::isfinite(value) || value < 0.5f) return "0";
    return std::to_string(std::lround(value));
}

}  // namespace tiltaro::online
