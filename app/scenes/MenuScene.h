// Scene 0, the main menu: the menu controller with its ten screens, the ranking panel, the
// profile editor, the prompts of the version check, the connection probe and the rating
// invitation, the logout confirmation, the sound toggle, the music and the splash.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

void buildMenuScene(AppContext& app);

}  // namespace tiltaro::app
