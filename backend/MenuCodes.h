// The codes the menu makes up: the six-digit reset code and the four-digit host code.
#pragma once

#include <cmath>
#include <string>

#include "platform/engine/Random.h"

namespace tiltaro::backend {

// Drawn uniformly from low to high and rounded half to even, so it has as many digits as both ends.
inline std::string randomCode(Random& random, float low, float high) {
    return std::to_string(static_cast<long>(std::nearbyint(random.rangeFloat(low, high))));
}

}  // namespace tiltaro::backend
