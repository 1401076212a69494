/*
 * Tests names, texts, properties, room options and call values against the wire limits before they
 * are sent. The larger checks are built from the name and text checks, and stop at the first
 * failure. Most answer yes or no; the one for call values returns a reason, and an empty reason
 * means they passed.
 */
#include "platform/net/OutgoingChecks.h"

#include <cmath>

#include "protocol/wire/ByteReader.h"

namespace tiltaro::net {

// The limit counts bytes, not characters: "é" uses two in UTF-8. Length is tested first, so
// oversized input is never scanned.
bool validName(std::string_view s, bool allowEmpty) {
    return (allowEmpty || !s.empty()) && s.size() <= wire::kMaxNameBytes && wire::isValidUtf8(s);
}

bool validText(std::string_view s) {
    return s.size() <= wire::kMaxTextBytes && wire::isValidUtf8(s);
}

bool validProperties(const NetProperties& props) {
    if (props.size() > wire::kMaxProperties) return false;
    for (const auto& [key, value] : props) {
        if (!validName(key)) return false;
        // Only strings need a check of their value; integers pass as they are.
        if (const auto* s = std::get_if<std::string>(&value); s && !validText(*s)) return false;
    }
    return true;
}

bool validOptions(const RoomOptions& o) {
    // 0 is allowed and leaves the limit to the service, so the range is 0 to 255.
    if (o.maxPlayers < 0 || o.maxPlayers > 255 || !validProperties(o.customProperties))
        return false;
    if (o.lobbyProperties.size() > wire::kMaxProperties) return false;
    for (const auto& k : o.lobbyProperties)
        if (!validName(k)) return false;
    return true;
}

std::string checkValues(const NetArgs& values) {
    if (values.size() > wire::kMaxArgs)
        return "more than " + std::to_string(wire::kMaxArgs) + " values";
    for (std::size_t i = 0; i < values.size(); ++i) {
        const NetValue& v = values[i];
        // Stays true for ints and bools, which have no non-finite values. Positions in the
        // messages count from 1: a Vec2 with a NaN in values[1] gives "value 2 is not a finite
        // number".
        bool finite = true;
        if (const auto* f = std::get_if<float>(&v))
            finite = std::isfinite(*f);
        else if (const auto* p = std::get_if<Vec2>(&v))
            finite = std::isfinite(p->x) && std::isfinite(p->y);
        else if (const auto* p3 = std::get_if<Vec3>(&v))
            finite = std::isfinite(p3->x) && std::isfinite(p3->y) && std::isfinite(p3->z);
        else if (const auto* q = std::get_if<Quat>(&v))
            finite = std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) &&
                     std::isfinite(q->w);
        else if (const auto* s = std::get_if<std::string>(&v); s && !validText(*s))
            return "value " + std::to_string(i + 1) + " is not UTF-8 text of at most 1024 bytes";
        if (!finite) return "value " + std::to_string(i + 1) + " is not a finite number";
    }
    return {};
}

}  // namespace tiltaro::net
