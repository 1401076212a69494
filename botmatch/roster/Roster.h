// The fixed roster of made-up players whose nickname and country flag a bot opponent
// wears. The bot match manager hands out a fresh copy from its SetBotName() and draws
// one row of it per match.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tiltaro::botmatch {

inline constexpr std::size_t RosterRowCount = 1545;
inline constexpr std::size_t RosterNicknameColumn = 0;
inline constexpr std::size_t RosterCountryColumn = 1;

// Row r, column c: table[r][c]; the row count is table.size().
using RosterTable = std::vector<std::array<std::string, 2>>;

// A new copy of the whole roster, owned by the caller.
RosterTable makeRoster();

}  // namespace tiltaro::botmatch
