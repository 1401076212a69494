// Places draw items in window pixels. World items go through the camera (uniform scale so the
// visible height is twice the orthographic size, rotation about the view centre); UI items are
// in 900 x 1600 reference pixels scaled to fit and centred.
#pragma once

#include "platform/render/DrawList.h"

namespace tiltaro {

class SceneMapping {
public:
    static SceneMapping world(const CameraView& camera, int windowW, int windowH);
    static SceneMapping ui(int windowW, int windowH);
    // Pixels of an image of its own, y down and unturned: pixelsPerUnit per item unit from (0, 0).
    static SceneMapping pixels(float pixelsPerUnit);

    // A point of the item's own space (world units or reference pixels) to window pixels.
    Vec2 toWindow(Vec2 point) const;
    // A point offset from an item's centre in the item's frame, x right and y down as in an image,
    // the item turned counter-clockwise by rotationDegrees as seen on screen.
    Vec2 placeOnItem(Vec2 center, float rotationDegrees, Vec2 offsetDown) const;
    // Window pixels per unit of the item's space.
    float pixelsPerUnit() const { return scale_; }
    // Degrees the camera is turned (world items; 0 for the UI).
    float cameraRotation() const { return world_ ? cameraRotation_ : 0.0f; }

private:
    bool world_ = false;
    Vec2 origin_{};  // world: camera position; UI: unused
    float cameraRotation_ = 0.0f;
    float scale_ = 1.0f;
    Vec2 offset_{};  // window pixels of the item space's origin (UI) or of the view centre
};

}  // namespace tiltaro
