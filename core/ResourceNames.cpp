/*
 * Joins a fixed folder with a value derived from the argument to make an image path; nothing here
 * checks that such an image exists.
 */
#include "core/ResourceNames.h"

namespace tiltaro::core {

namespace {
// Only 2 selects the second room, so 0 or 5 gives "1".
std::string_view room(int classroom) { return classroom == 2 ? "2" : "1"; }
}  // namespace

std::string flagResource(std::string_view country) {
    std::string name = "flagsrounded/";
    name.reserve(name.size() + country.size());
    // "Costa Rica" becomes "flagsrounded/costa-rica".
    for (char c : country) {
        if (c == ' ')
            name += '-';
        else if (c >= 'A' && c <= 'Z')
            name += static_cast<char>(c - 'A' + 'a');
        else
            name += c;
    }
    return name;
}

std::string leagueBadgeResource(int leagueType) { return "leagues/" + std::to_string(leagueType); }

std::string classroomResource(int classroom) {
    return "desks/class" + std::string(room(classroom));
}

std::string deskResource(int classroom) { return "desks/desk" + std::string(room(classroom)); }

}  // namespace tiltaro::core
