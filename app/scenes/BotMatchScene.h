// Scene 3, the match against the computer opponent: the kit's desk, display, emoji corner, leave
// dialog and end screens, with the bot match's components attached and wired.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

void buildBotMatchScene(AppContext& app);

}  // namespace tiltaro::app
