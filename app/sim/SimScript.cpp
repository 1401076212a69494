/*
 * Turns the text of a pointer script into a list of timed events. The parser reads one line at a
 * time, takes the time and kind first and then the fields that kind needs, and gives up at the
 * first bad line, so a caller gets the whole script or nothing. The finished list is sorted by
 * time, so the lines may stand in any order.
 */
#include "app/sim/SimScript.h"

#include <algorithm>
#include <sstream>

namespace tiltaro::app {

namespace {
// Trims what is left after the fields already read: for " Item 12 " first is 1 and last is 7, so 7
// characters remain and the inner space survives.
std::string restOfLine(std::istringstream& fields) {
    std::string rest;
    std::getline(fields, rest);
    const auto first = rest.find_first_not_of(" \t");
    const auto last = rest.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
}
}  // namespace

std::optional<std::vector<PointerEvent>> parsePointerScript(const std::string& text,
                                                            std::string* error) {
    std::vector<PointerEvent> events;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // The number counts skipped blank and # lines too, so it matches the line in the script. A
    // null error pointer just drops the message.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        PointerEvent e;
        std::string kind, extra;
        if (!(fields >> e.time >> kind) || e.time < 0)
            return fail("expected <seconds> <press|move|release> <x> <y>");
        if (kind == "tap" || kind == "type") {
            e.kind = kind == "tap" ? PointerEvent::Kind::Tap : PointerEvent::Kind::Type;
            // Object names may hold spaces ("Item 12"); a typed text comes after a one-word name.
            if (e.kind == PointerEvent::Kind::Tap) {
                e.target = restOfLine(fields);
            } else if (fields >> e.target) {
                e.text = restOfLine(fields);
            }
            if (e.target.empty()) return fail("expected <seconds> " + kind + " <object>");
            events.push_back(std::move(e));
            continue;
        }
        // A word left over after y is an error, so "1 press 2 3 4" is refused.
        if (!(fields >> e.world.x >> e.world.y) || (fields >> extra))
            return fail("expected <seconds> <press|move|release> <x> <y>");
        if (kind == "press")
            e.kind = PointerEvent::Kind::Press;
        else if (kind == "move")
            e.kind = PointerEvent::Kind::Move;
        else if (kind == "release")
            e.kind = PointerEvent::Kind::Release;
        else
            return fail("unknown event \"" + kind + "\"");
        events.push_back(std::move(e));
    }
    // Stable, so events with equal times keep their script order: a press and a release both at
    // 1.0 stay in that order.
    std::stable_sort(events.begin(), events.end(),
                     [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
    return events;
}

}  // namespace tiltaro::app
