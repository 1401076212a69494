/*
 * Computes world position, rotation and scale by recursing up the parent chain, with nothing
 * cached, so a change to a parent shows at the next read. A point going out is scaled, then
 * rotated, then moved; the setters and the inverse undo these steps in reverse order. Z is scaled
 * and moved but not rotated.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace tiltaro {

const Transform* Transform::parentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    if (!p) return localPosition;
    Vec3 ps = p->lossyScale();
    Vec2 offset = rotate({localPosition.x * ps.x, localPosition.y * ps.y}, p->rotation());
    Vec3 pp = p->position();
    return {pp.x + offset.x, pp.y + offset.y, pp.z + localPosition.z * ps.z};
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    if (!p) {
        localPosition = world;
        return;
    }
    Vec3 ps = p->lossyScale();
    Vec3 pp = p->position();
    // For a parent at x 10 with scale 2 and no rotation, world x 14 gives 4 here and a local x of
    // 2.
    Vec2 local = rotate({world.x - pp.x, world.y - pp.y}, -p->rotation());
    // A parent axis scaled to nearly zero has no inverse, so its coordinate becomes 0 rather than
    // infinity.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.0f; };
    localPosition = {safeDiv(local.x, ps.x), safeDiv(local.y, ps.y), safeDiv(world.z - pp.z, ps.z)};
}

float Transform::rotation() const {
    const Transform* p = parentTransform();
    return p ? wrapAngle(p->rotation() + localRotation) : localRotation;
}

void Transform::setRotation(float worldDegrees) {
    const Transform* p = parentTransform();
    localRotation = p ? wrapAngle(worldDegrees - p->rotation()) : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentTransform();
    if (!p) return localScale;
    Vec3 ps = p->lossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

Vec2 Transform::transformPoint(Vec2 local) const {
    Vec3 s = lossyScale();
    return position().xy() + rotate({local.x * s.x, local.y * s.y}, rotation());
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec3 s = lossyScale();
    Vec2 v = rotate(world - position().xy(), -rotation());
    return {std::fabs(s.x) > 1e-6f ? v.x / s.x : 0.0f, std::fabs(s.y) > 1e-6f ? v.y / s.y : 0.0f};
}

}  // namespace tiltaro
