// The camera shake of goals and hits: the camera's x steps 0 -> 0.05 -> -0.05 -> 0.05 ... every
// 0.01 s, `limit` + 1 steps, then the camera is centred again (x = 0, y kept, z = -10).
// A goal shakes with limit 35, a hit with 5. Start it as a task of the component that shakes:
//     startTask(core::shakeCamera(camera, 35));
#pragma once

#include "platform/engine/Task.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::core {

Task shakeCamera(Camera* camera, int limit);

}  // namespace tiltaro::core
