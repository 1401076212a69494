/*
 * Ties each scene index to its name and to the function that builds the scene. The builders are
 * handed over, not called, so a scene still has to be loaded by its index afterwards.
 */
#include "app/Scenes.h"

#include <string>

#include "app/MatchServices.h"
#include "app/scenes/BotMatchScene.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/OnlineMatchScene.h"
#include "app/scenes/TutorialScene.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::app {

void registerGameScenes(AppContext& app) {
    namespace s = core::scene;
    // Comes first, so the services are in the registry before a scene that needs them can be
    // built.
    installMatchServices(app);
    app.registerScene(s::kMenu, std::string(s::nameOf(s::kMenu)), buildMenuScene);
    app.registerScene(s::kOnlineMatch, std::string(s::nameOf(s::kOnlineMatch)),
                      buildOnlineMatchScene);
    app.registerScene(s::kTutorial, std::string(s::nameOf(s::kTutorial)), buildTutorialScene);
    app.registerScene(s::kBotMatch, std::string(s::nameOf(s::kBotMatch)), buildBotMatchScene);
}

}  // namespace tiltaro::app
