// The value types that travel in calls, streams and properties, with their wire limits. Plain
// structs only: the room service shares this folder and nothing else of the client.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tiltaro::wire {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};
struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// Order fixes the tag on the wire: index + 1.
using Value = std::variant<std::int32_t, float, std::string, bool, Vec2, Vec3, Quat>;
enum class ValueTag : std::uint8_t { Int = 1, Float, String, Bool, Vec2, Vec3, Quat };

// Room and player properties hold ints and strings only.
using PropertyValue = std::variant<std::int32_t, std::string>;
using Properties = std::map<std::string, PropertyValue>;

// Limits every decoder enforces; a message over any of them is malformed.
inline constexpr std::size_t kMaxNameBytes = 64;      // method, key, template and room names
inline constexpr std::size_t kMaxTextBytes = 1024;    // string values, filters, messages
inline constexpr std::size_t kMaxArgs = 32;           // arguments of one call, values of one stream
inline constexpr std::size_t kMaxProperties = 64;     // properties in one message
inline constexpr std::size_t kMaxPlayersListed = 64;  // players in a room snapshot
inline constexpr std::size_t kMaxObjectsListed = 4096;

const char* tagName(ValueTag tag);
ValueTag tagOf(const Value& v);

}  // namespace tiltaro::wire
