// The keeper aiming rule shared by every keeper: the angle from a keeper's pivot to a target,
// kept within 30 degrees of straight up or straight down the desk.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro::core {

// Degrees, 0 up the desk, positive counter-clockwise; result in [-30, 30] or |a| in [150, 180].
float keeperAim(Vec2 pivot, Vec2 target);

}  // namespace tiltaro::core
