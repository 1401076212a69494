// Scene 2, the tutorial match: the kit's desk without an opponent, the player's hand and keeper
// waiting below the desk for the last lesson, the guide finger, the prompt, the power-up meter with
// its highlight and reel window, and the end screen, wired into the tutorial's components.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

void buildTutorialScene(AppContext& app);

}  // namespace tiltaro::app
