// Input for the headless runner, one event per line:
//   <seconds> press|move|release <x> <y>   the finger at a world position
//   <seconds> tap <object name...>         a press and release on a widget found by its name
//   <seconds> type <field> <text...>       a tap on a text field, then the text typed into it
// Blank lines and lines starting with # are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace tiltaro::app {

struct PointerEvent {
    enum class Kind { Press, Move, Release, Tap, Type } kind = Kind::Press;
    double time = 0.0;
    Vec2 world{};
    std::string target;  // tap and type: the object's name
    std::string text;    // type: what is typed (the rest of the line)
};

// Events sorted by time; nothing and a message on the first bad line.
std::optional<std::vector<PointerEvent>> parsePointerScript(const std::string& text,
                                                            std::string* error);

}  // namespace tiltaro::app
