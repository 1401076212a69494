#include "app/sim/SimScript.h"

#include <algorithm>
#include <sstream>

namespace tiltaro::app {

std::optional<std::vector<PointerEvent>> parsePointerScript(const std::string& text,
                                                            std::string* error) {
    std::vector<PointerEvent> events;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        PointerEvent e;
        std::string kind, extra;
        if (!(fields >> e.time >> kind >> e.world.x >> e.world.y) || (fields >> extra) ||
            e.time < 0) {
            if (error) *error = "line " + std::to_string(number) + ": expected <seconds> <press|move|release> <x> <y>";
            return std::nullopt;
        }
        if (kind == "press")
            e.kind = PointerEvent::Kind::Press;
        else if (kind == "move")
            e.kind = PointerEvent::Kind::Move;
        else if (kind == "release")
            e.kind = PointerEvent::Kind::Release;
        else {
            if (error) *error = "line " + std::to_string(number) + ": unknown event \"" + kind + "\"";
            return std::nullopt;
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
    return events;
}

}  // namespace tiltaro::app
