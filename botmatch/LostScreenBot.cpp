/*
 * Registers the loss screen as the app's instance, leaving its display to BotEndScreen.
 */
#include "botmatch/LostScreenBot.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

LostScreenBot* LostScreenBot::Instance(AppContext& app) { return app.instance<LostScreenBot>(); }

void LostScreenBot::awake() { app().setInstance(this); }

}  // namespace tiltaro::botmatch
