/*
 * A headless start runs in a fixed order: services, the caller's hook, scene registration, login,
 * one menu frame, then the wanted scene. The wanted scene is loaded but gets no frame here, so the
 * caller's first tick is its first. Whoever runs the frames also has to call the answering
 * function, as requests stay open until then.
 */
#include "app/sim/MatchSetup.h"

#include "app/Scenes.h"
#include "app/Services.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::app {

namespace {
// Numbers are stored as text. This runs after the hook, so it overwrites the same keys if the hook
// set them.
void logIn(AppContext& app, const Account& a) {
    IPreferences& p = app.prefs();
    p.setString("id", a.id);
    p.setString("username", a.username);
    p.setString("country", "Turkey");
    p.setString("rating", std::to_string(a.rating));
    p.setString("level", std::to_string(core::CalculateLevel(std::to_string(a.rating))));
    p.setString("league", "1");
    p.setString("league_type", std::to_string(a.league));
    p.setString("skincolor", "2");
    app.credentials().storeSecret("session", "local-session");
}
}  // namespace

FakeHttpClient& startHeadless(AppContext& app, const MatchSetup& setup, int scene) {
    FakeHttpClient& http = installHeadlessServices(app, setup.resourceDir, setup.seed);
    if (setup.before) setup.before(app);
    registerGameScenes(app);
    if (setup.account) logIn(app, *setup.account);
    app.loadScene(core::scene::kMenu);
    app.tick(setup.dt);
    if (scene != core::scene::kMenu) {
        app.prefs().setString("randomHostJoin", "random");
        app.loadScene(scene);
    }
    return http;
}

void answerPendingRequests(FakeHttpClient& http) {
    // The size is read again on each pass, so a request added while another is being answered gets
    // its answer too.
    for (size_t i = 0; i < http.requests().size(); ++i) {
        if (http.requests()[i].answered) continue;
        // The system switches as the service ships them; every other script has nothing to say.
        const bool status = http.requests()[i].url.ends_with("getsystemvars.php");
        http.answerOk(i, status ? R"({"botpercentage":"50","maintenance":"0"})" : "");
    }
}

}  // namespace tiltaro::app
