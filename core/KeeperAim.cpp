/*
 * Takes the angle with atan2 and moves one outside the allowed sectors to the nearest edge: 50
 * degrees becomes 30, 100 becomes 150.
 */
#include "core/KeeperAim.h"

#include <algorithm>
#include <cmath>

namespace tiltaro::core {

float keeperAim(Vec2 pivot, Vec2 target) {
    float a = std::atan2(pivot.x - target.x, target.y - pivot.y) * 57.29578f;
    if (a > -90.0f && a < 90.0f) return std::clamp(a, -30.0f, 30.0f);
    if (a > -150.0f && a < 0.0f) return -150.0f;
    if (a > 0.0f && a < 150.0f) return 150.0f;
    return a;
}

}  // namespace tiltaro::core
