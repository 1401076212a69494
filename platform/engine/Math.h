// Small value types shared by every platform interface: vectors, colours, angle helpers.
#pragma once

#include <algorithm>
#include <cmath>

namespace tiltaro {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero yields infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly, without tolerance, so results of different calculations may differ by
    // rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    // A vector no longer than 1e-5 becomes zero instead of being divided by a tiny length, so
    // callers get length 1, within rounding, or 0. (3, 4) gives (0.6, 0.8).
    Vec2 normalized() const {
        float l = length();
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    // Shortens the vector to at most maxLength, keeping its direction.
    Vec2 clampedMagnitude(float maxLength) const {
        // Comparing squares avoids the square root for vectors already short enough. Past the test
        // l2 is above zero, so the division has a nonzero length: (3, 4) limited to 2 becomes
        // (1.2, 1.6).
        float l2 = lengthSquared();
        if (l2 > maxLength * maxLength) {
            float l = std::sqrt(l2);
            return {x / l * maxLength, y / l * maxLength};
        }
        return *this;
    }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

// Channels run from 0 to 1 and nothing clamps them; the default is opaque white.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Takes red, green and blue from the top down in the low 24 bits and ignores higher ones.
    // 0xFF8000 gives r = 1, g = 128 / 255, about 0.502, and b = 0.
    static constexpr Color rgb(unsigned hex, float alpha = 1.0f) {
        return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
                alpha};
    }
};

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// Wraps an angle in degrees into (-180, 180].
inline float wrapAngle(float deg) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, -270 becomes 90. The <= below turns -180 into 180, giving that
    // direction a single value.
    float a = std::fmod(deg, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// Signed shortest difference from `from` to `to`, degrees.
inline float deltaAngle(float from, float to) { return wrapAngle(to - from); }

// Turns `current` toward `target` by at most maxDelta degrees along the shorter arc.
inline float rotateTowards(float current, float target, float maxDelta) {
    // From 350 to 10 the difference is 20, so a step of 5 gives 355. The result is not wrapped:
    // with a step of 30 it is 370, not 10.
    float d = deltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return current + d;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

// Turns from the x axis toward the y axis for positive degrees: (1, 0) by 90 gives about (0, 1).
inline Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace tiltaro
