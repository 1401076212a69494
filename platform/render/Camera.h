// Orthographic camera looking down on the desk. Its object's transform gives position and rotation;
// screen-to-world honours a camera turned 180 degrees.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"

namespace tiltaro {

class Camera : public Component {
public:
    float orthographicSize = 6.1f;
    Color background = Color::rgb(0x1B1B2F);

    void awake() override;
    void onDestroy() override;

    // Pointer pixels (origin top left of a screen of the given size) to world units.
    Vec3 screenToWorldPoint(Vec2 screen) const;
    Vec2 worldToScreenPoint(Vec2 world) const;
    CameraView view() const;
};

}  // namespace tiltaro
