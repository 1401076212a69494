/*
 * Follows the running match frame by frame and reports it as JSON on request. observe feeds the
 * observer that belongs to the active scene; answer changes nothing and combines that observer's
 * summary with the turn read live from the match manager.
 */
#include "web/MatchInspector.h"

#include "botmatch/BotMatchManager.h"
#include "core/SceneIndex.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::web {

void MatchInspector::observe(AppContext& app) {
    const int scene = app.activeSceneIndex();
    if (scene != scene_) {
        // A new match is watched from its start.
        scene_ = scene;
        bot_ = {};
        online_ = {};
    }
    if (scene == core::scene::kBotMatch) bot_.observe(app);
    if (scene == core::scene::kOnlineMatch) online_.observe(app);
}

std::optional<std::string> MatchInspector::answer(AppContext& app,
                                                  const std::string& request) const {
    if (request != "match") return std::nullopt;
    nlohmann::json j;
    j["scene"] = app.activeSceneIndex();
    // Chosen by the scene last observed, since the observers hold data for that one.
    if (scene_ == core::scene::kBotMatch) {
        j = bot_.summary(app);
        if (auto* manager = botmatch::BotMatchManager::Instance(app))
            j["my_turn"] = manager->match().shooter() == match::Side::Own;
    } else if (scene_ == core::scene::kOnlineMatch) {
        j = online_.summary(app);
        if (auto* manager = online::OnlineMatchManager::Instance(app))
            j["my_turn"] = manager->match().shooter() == match::Side::Own;
    }
    // The summary replaced the whole object, including the scene set above, so it is written
    // again.
    j["scene"] = app.activeSceneIndex();
    return j.dump();
}

}  // namespace tiltaro::web
