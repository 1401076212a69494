// Position, rotation (degrees about the screen axis, 0 pointing up the desk) and scale of an
// object, relative to its parent.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{};
    float localRotation = 0.0f;
    Vec3 localScale{1.0f, 1.0f, 1.0f};

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;

    // Local point of this object to world coordinates, and back.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    GameObject& gameObject() const { return owner_; }

private:
    const Transform* parentTransform() const;
    GameObject& owner_;
};

}  // namespace tiltaro
