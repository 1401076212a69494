// Values of calls and streams as game code sees them: int, float, string, bool, 2-vector,
// 3-vector and quaternion, in engine types.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "protocol/wire/WireValue.h"

namespace tiltaro {

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr bool operator==(const Quat&) const = default;

    // A turn of `degrees` about the screen axis (z).
    static Quat aboutZ(float degrees) {
        float h = degrees * kDegToRad * 0.5f;
        return {0.0f, 0.0f, std::sin(h), std::cos(h)};
    }
    // Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quat fromEuler(Vec3 degrees);
    // The turn about the screen axis in degrees, (-180, 180].
    float angleZ() const;
};

using NetValue = std::variant<std::int32_t, float, std::string, bool, Vec2, Vec3, Quat>;
using NetArgs = std::vector<NetValue>;
// Room and player properties: ints and strings under text keys.
using NetProperties = wire::Properties;

// "int", "float", "string", "bool", "2-vector", "3-vector", "quaternion".
const char* typeName(const NetValue& v);

wire::Value toWire(const NetValue& v);
NetValue fromWire(const wire::Value& v);

}  // namespace tiltaro
