/*
 * Turns the direction from a pivot to a target into an angle a keeper may take, and checks such
 * angles with a small tolerance for rounding.
 */
#include "core/KeeperAim.h"

#include <algorithm>
#include <cmath>

namespace tiltaro::core {

float keeperAim(Vec2 pivot, Vec2 target) {
    constexpr float down = 180.0f - kKeeperReach;
    float a = std::atan2(pivot.x - target.x, target.y - pivot.y) * 57.29578f;
    if (a > -90.0f && a < 90.0f) return std::clamp(a, -kKeeperReach, kKeeperReach);
    // Sideways targets below the horizontal snap to the nearer edge: -120 becomes -150, 100
    // becomes 150, while 170 passes unchanged.
    if (a > -down && a < 0.0f) return -down;
    if (a > 0.0f && a < down) return down;
    return a;
}

bool isKeeperAngle(float degrees) {
    if (!std::isfinite(degrees)) return false;
    const float a = std::fabs(wrapAngle(degrees));
    return a <= kKeeperReach + 1e-3f || a >= 180.0f - kKeeperReach - 1e-3f;
}

}  // namespace tiltaro::core
