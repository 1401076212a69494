#include "app/Scenes.h"

#include "app/scenes/BotMatchScene.h"
#include "app/scenes/StartScene.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::app {

void registerGameScenes(AppContext& app) {
    app.registerScene(kStartScene, "Menu", buildStartScene);
    app.registerScene(kBotMatchScene, "BotMatch", buildBotMatchScene);
}

}  // namespace tiltaro::app
