// Scene 1: matchmaking and the online match between two phones on the kit's desk and HUD.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

// The template every phone instantiates for its player on entering a room: the player's hand.
inline constexpr const char* kPlayerTemplate = "Player";

void buildOnlineMatchScene(AppContext& app);

}  // namespace tiltaro::app
