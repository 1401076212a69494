// The game's scenes by build index: 0 start screen, 3 bot match.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

inline constexpr int kStartScene = 0;
inline constexpr int kBotMatchScene = 3;

void registerGameScenes(AppContext& app);

}  // namespace tiltaro::app
