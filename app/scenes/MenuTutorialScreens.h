// The menu's two tutorial screens over its other screens: the guide to the game shown once per
// device, and the three pages that point out the logged-in menu to a player who has not been
// tutored (four covers, of which each page leaves one open, the page's text and its buttons), with
// the tutorial screens' controller.
#pragma once

namespace tiltaro {
class AppContext;
class AudioSource;
class GameObject;
}  // namespace tiltaro

namespace tiltaro::tutorial {
class MenuTutorial;
}

namespace tiltaro::app {

// The bands of the logged-in menu that the covers hide, top to bottom, in reference pixels: the
// player's card, the play button, the other buttons, and the rest below them.
struct MenuBands {
    float cardEnd = 600.0f;
    float playEnd = 890.0f;
    float buttonsEnd = 1200.0f;
};

// Builds both screens on the menu's canvas; they start hidden and the controller they return
// decides.
tutorial::MenuTutorial& buildMenuTutorialScreens(AppContext& app, GameObject& canvas,
                                                 AudioSource* click, const MenuBands& bands = {});

}  // namespace tiltaro::app
