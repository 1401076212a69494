// Scene 3, the match against the computer opponent: builds every object of the desk and its UI
// and wires the components' references.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

inline constexpr int kBotMatchSceneIndex = 3;

void buildBotMatchScene(AppContext& app);

}  // namespace tiltaro::app
