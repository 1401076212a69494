// Names of the image resources that every mode shows for a player: the rounded country flag,
// the league badge and the classroom art.
#pragma once

#include <string>
#include <string_view>

namespace tiltaro::core {

// "flagsrounded/" + the country name in lower case with each space turned into "-".
// Only ASCII letters change case; every other byte is kept as it is.
std::string flagResource(std::string_view country);
// "leagues/" + the league tier 0..6.
std::string leagueBadgeResource(int leagueType);
// "desks/class" and "desks/desk" + the classroom; no classroom stored yet (0) shows the first.
std::string classroomResource(int classroom);
std::string deskResource(int classroom);

}  // namespace tiltaro::core
