// Scene 0 until the main menu arrives: the title, the player's name and one button that starts a
// random match (played against the bot). It also holds the objects that live on across scenes.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

void buildStartScene(AppContext& app);

}  // namespace tiltaro::app
