// Pointer input for the headless runner: one event per line, "<seconds> press|move|release <x> <y>"
// with x and y in world units; blank lines and lines starting with # are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace tiltaro::app {

struct PointerEvent {
    enum class Kind { Press, Move, Release } kind = Kind::Press;
    double time = 0.0;
    Vec2 world{};
};

// Events sorted by time; nothing and a message on the first bad line.
std::optional<std::vector<PointerEvent>> parsePointerScript(const std::string& text,
                                                            std::string* error);

}  // namespace tiltaro::app
