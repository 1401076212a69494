// The keeper aiming rule shared by every keeper: the angle from a keeper's pivot to a target,
// kept within 30 degrees of straight up or straight down the desk.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro::core {

// The largest turn from straight up or down the desk, degrees.
inline constexpr float kKeeperReach = 30.0f;

// Degrees, 0 up the desk, positive counter-clockwise; result in [-30, 30] or |a| in [150, 180].
float keeperAim(Vec2 pivot, Vec2 target);

// Whether an angle is one the rule can give (a finite one within reach of up or of down).
bool isKeeperAngle(float degrees);

}  // namespace tiltaro::core
