// Registers the game's scenes under their build indices (core/SceneIndex.h holds the table), with
// the services their matches ask for.
#pragma once

#include "core/SceneIndex.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

void registerGameScenes(AppContext& app);

}  // namespace tiltaro::app
