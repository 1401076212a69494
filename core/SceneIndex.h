// The game's scenes by build index, the one table every loader and check uses.
#pragma once

#include <array>
#include <string_view>

namespace tiltaro::core::scene {

inline constexpr int kMenu = 0;         // main menu; the objects that live across scenes start here
inline constexpr int kOnlineMatch = 1;  // matchmaking and the online match
inline constexpr int kTutorial = 2;     // the guided first match
inline constexpr int kBotMatch = 3;     // the match against the computer opponent

struct SceneName {
    int index;
    std::string_view name;
};

// Names the scenes are registered under (logs and the headless runner's report).
inline constexpr std::array<SceneName, 4> kNames{{
    {kMenu, "Menu"},
    {kOnlineMatch, "OnlineMatch"},
    {kTutorial, "Tutorial"},
    {kBotMatch, "BotMatch"},
}};

constexpr std::string_view nameOf(int index) {
    for (const SceneName& s : kNames)
        if (s.index == index) return s.name;
    return {};
}

}  // namespace tiltaro::core::scene
