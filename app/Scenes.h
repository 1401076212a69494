// Registers the game's scenes under their build indices (core/SceneIndex.h holds the table).
#pragma once

#include "core/SceneIndex.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

// The start-up scene and the bot match, as the game's hosts name them.
inline constexpr int kStartScene = core::scene::kMenu;
inline constexpr int kBotMatchScene = core::scene::kBotMatch;

void registerGameScenes(AppContext& app);

}  // namespace tiltaro::app
