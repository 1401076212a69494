/*
 * Converts values between engine and wire types and does the quaternion arithmetic. The
 * conversions choose by variant index, so the order of the alternatives in NetValue and
 * wire::Value must stay in step with the cases here.
 */
#include "platform/net/NetValue.h"

namespace tiltaro {

// Half angles are used throughout: {0, 0, 90} gives z = w = 0.707, the same as aboutZ(90).
Quat Quat::fromEuler(Vec3 d) {
    const float cx = std::cos(d.x * kDegToRad * 0.5f), sx = std::sin(d.x * kDegToRad * 0.5f);
    const float cy = std::cos(d.y * kDegToRad * 0.5f), sy = std::sin(d.y * kDegToRad * 0.5f);
    const float cz = std::cos(d.z * kDegToRad * 0.5f), sz = std::sin(d.z * kDegToRad * 0.5f);
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

// Doubling the half angle can leave the range, hence the wrap: z = w = -0.707 gives -135, doubled
// -270, wrapped 90.
float Quat::angleZ() const {
    float a = 2.0f * std::atan2(z, w) * kRadToDeg;
    return wrapAngle(a);
}

// Indices start at 0 and tags at 1, so an int, index 0, has tag 1.
const char* typeName(const NetValue& v) {
    return wire::tagName(static_cast<wire::ValueTag>(v.index() + 1));
}

wire::Value toWire(const NetValue& v) {
    switch (v.index()) {
        case 0: return std::get<std::int32_t>(v);
        case 1: return std::get<float>(v);
        case 2: return std::get<std::string>(v);
        case 3: return std::get<bool>(v);
        case 4: {
            auto p = std::get<Vec2>(v);
            return wire::Vec2{p.x, p.y};
        }
        case 5: {
            auto p = std::get<Vec3>(v);
            return wire::Vec3{p.x, p.y, p.z};
        }
        // An alternative added without its own case would land here, and std::get would throw.
        default: {
            auto q = std::get<Quat>(v);
            return wire::Quat{q.x, q.y, q.z, q.w};
        }
    }
}

NetValue fromWire(const wire::Value& v) {
    switch (v.index()) {
        case 0: return std::get<std::int32_t>(v);
        case 1: return std::get<float>(v);
        case 2: return std::get<std::string>(v);
        case 3: return std::get<bool>(v);
        case 4: {
            auto p = std::get<wire::Vec2>(v);
            return Vec2{p.x, p.y};
        }
        case 5: {
            auto p = std::get<wire::Vec3>(v);
            return Vec3{p.x, p.y, p.z};
        }
        default: {
            auto q = std::get<wire::Quat>(v);
            return Quat{q.x, q.y, q.z, q.w};
        }
    }
}

}  // namespace tiltaro
