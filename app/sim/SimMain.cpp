// tiltaro-sim: runs a scene of the game with a virtual clock, no window and no sound device,
// driven by a pointer script or by the automatic player; writes PNG screenshots of chosen moments
// and prints a JSON summary.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Scenes.h"
#include "app/Services.h"
#include "app/sim/AutoPlayer.h"
#include "app/sim/MatchObserver.h"
#include "app/sim/MatchSetup.h"
#include "app/sim/OnlineSim.h"
#include "app/sim/SimScript.h"
#include "backend/MenuController.h"
#include "core/ProfileStore.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/CurlModule.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/render/Camera.h"
#include "platform/render/sdl/HeadlessRenderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"

using namespace tiltaro;

namespace {

struct Shot {
    double time;  // seconds since the scene started; negative: the last frame
    std::string path;
};

struct Options {
    int scene = 3;
    double seconds = 10.0;
    long frames = -1;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string script;
    std::vector<Shot> shots;
    int width = 900, height = 1600;
    std::string resources;
    std::optional<float> autoSkill;
    std::optional<float> keeperSkill;
    bool untilFinished = false;
    std::optional<std::string> loggedIn;
    std::optional<std::string> password;  // a saved login for the stored "username"
    std::string region;                   // the device's language region
    int rating = 0;
    int league = 0;
    bool quiet = false;
    // A running web service instead of the quiet built-in answers; frames then keep to the wall
    // clock, so its replies arrive when they would on a phone.
    std::string backend;
    std::vector<std::pair<std::string, std::string>> texts;  // stored before the first scene
    std::vector<std::pair<std::string, int>> numbers;
    bool offline = false;
    bool online = false;
};

void usage() {
    std::cout <<
        R"(usage: tiltaro-sim [options]
  --scene N              scene build index to run (0 menu, 1 online match, 2 tutorial, 3 bot
                         match; default 3)
  --online               an online match: two phones and the room service in this process, both
                         played by the automatic player (as --scene 1); pictures get "-first" and
                         "-second" before their extension
  --seconds S            simulated seconds to run (default 10)
  --frames N             frames to run instead of seconds
  --dt SECONDS           frame time of the virtual clock (default 1/60)
  --seed N               seed of the app's random source (default 1)
  --script FILE          input script, lines "<seconds> press|move|release <x> <y>" (world units),
                         "<seconds> tap <object>" or "<seconds> type <object> <text>"
  --auto-player SKILL    an automatic player (skill 0..1) shoots and keeps on the player's side
  --keeper-skill SKILL   the automatic player's keeper skill (default: the same as its shooting)
  --until-finished       stop as soon as the match has ended (--seconds stays the limit)
  --screenshot PNG       write the last frame
  --screenshot-at T:PNG  write the frame at T seconds (repeatable)
  --size WxH             screenshot size in pixels (default 900x1600)
  --logged-in NAME       play as a logged-in account (otherwise a guest)
  --rating R             the account's rating (default 0)
  --league N             the account's league tier 0..6 (default 0)
  --resources DIR        resource pack folder (default: next to the executable)
  --backend URL          talk to a running web service at this base URL, in real time
  --pref KEY=TEXT        a stored text value before the first scene (repeatable)
  --pref-int KEY=N       a stored integer value before the first scene (repeatable)
  --password TEXT        a saved password for the stored "username" (with --pref username=NAME)
  --region CC            the device's language region, e.g. TR
  --offline              the device reports no network
  --quiet                no engine log on stderr
)";
}

bool parseArgs(int argc, char** argv, Options& o) {
    auto need = [&](int& i) -> const char* {
        if (i + 1 >= argc) {
            std::cerr << "tiltaro-sim: " << argv[i] << " needs a value\n";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--until-finished") {
            o.untilFinished = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--online") {
            o.online = true;
        } else if ((v = need(i)) == nullptr) {
            return false;
        } else if (a == "--scene") {
            o.scene = std::atoi(v);
        } else if (a == "--seconds") {
            o.seconds = std::atof(v);
        } else if (a == "--frames") {
            o.frames = std::atol(v);
        } else if (a == "--dt") {
            o.dt = static_cast<float>(std::atof(v));
        } else if (a == "--seed") {
            o.seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--script") {
            o.script = v;
        } else if (a == "--auto-player") {
            o.autoSkill = static_cast<float>(std::atof(v));
        } else if (a == "--keeper-skill") {
            o.keeperSkill = static_cast<float>(std::atof(v));
        } else if (a == "--screenshot") {
            o.shots.push_back({-1.0, v});
        } else if (a == "--screenshot-at") {
            std::string s = v;
            auto colon = s.find(':');
            if (colon == std::string::npos) {
                std::cerr << "tiltaro-sim: --screenshot-at wants T:FILE\n";
                return false;
            }
            o.shots.push_back({std::atof(s.substr(0, colon).c_str()), s.substr(colon + 1)});
        } else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 ||
                o.height <= 0) {
                std::cerr << "tiltaro-sim: --size wants WxH\n";
                return false;
            }
        } else if (a == "--logged-in") {
            o.loggedIn = v;
        } else if (a == "--password") {
            o.password = v;
        } else if (a == "--region") {
            o.region = v;
        } else if (a == "--rating") {
            o.rating = std::atoi(v);
        } else if (a == "--league") {
            o.league = std::atoi(v);
        } else if (a == "--resources") {
            o.resources = v;
        } else if (a == "--backend") {
            o.backend = v;
        } else if (a == "--pref" || a == "--pref-int") {
            std::string kv = v;
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "tiltaro-sim: " << a << " wants KEY=VALUE\n";
                return false;
            }
            if (a == "--pref")
                o.texts.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
            else
                o.numbers.emplace_back(kv.substr(0, eq), std::atoi(kv.c_str() + eq + 1));
        } else {
            std::cerr << "tiltaro-sim: unknown option " << a << "\n";
            return false;
        }
    }
    if (o.dt <= 0.0f || o.dt > 0.25f) {
        std::cerr << "tiltaro-sim: --dt must be in (0, 0.25]\n";
        return false;
    }
    return true;
}

nlohmann::json requestsJson(const FakeHttpClient& http) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : http.requests()) {
        nlohmann::json fields = nlohmann::json::array();
        for (const auto& [name, value] : r.fields) {
            // Credentials never leave the process in a report.
            bool secret =
                name == "token" || name == "session" || name == "password" || name == "pass";
            fields.push_back({name, secret ? std::string("***") : value});
        }
        std::string script = r.url.substr(r.url.find_last_of('/') + 1);
        out.push_back({{"script", script}, {"fields", fields}});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;

    std::vector<app::PointerEvent> events;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "tiltaro-sim: cannot read " << o.script << "\n";
            return 2;
        }
        std::stringstream buf;
        buf << in.rdbuf();
        std::string error;
        auto parsed = app::parsePointerScript(buf.str(), &error);
        if (!parsed) {
            std::cerr << "tiltaro-sim: " << o.script << ": " << error << "\n";
            return 2;
        }
        events = std::move(*parsed);
    }

    std::string resources = o.resources.empty() ? app::defaultResourceDir(argv[0]) : o.resources;
    if (o.online || o.scene == core::scene::kOnlineMatch) {
        app::OnlineSimOptions so;
        so.seconds = o.frames >= 0 ? o.frames * o.dt : o.seconds;
        so.dt = o.dt;
        so.seed = o.seed;
        so.resources = resources;
        if (o.autoSkill) so.skill = {*o.autoSkill, o.keeperSkill.value_or(*o.autoSkill)};
        so.untilFinished = o.untilFinished;
        if (o.loggedIn) so.account = app::Account{*o.loggedIn, o.rating, o.league};
        for (const Shot& s : o.shots) so.shots.push_back({s.time, s.path});
        so.width = o.width;
        so.height = o.height;
        so.quiet = o.quiet;
        return app::runOnlineSim(so);
    }
    AppContext app;
    app.log().setEcho(!o.quiet);
    if (core::scene::nameOf(o.scene).empty()) {
        std::cerr << "tiltaro-sim: no scene " << o.scene << "\n";
        return 2;
    }
    std::unique_ptr<IHttpClient> backendHttp;
    if (!o.backend.empty()) {
        std::string error;
        backendHttp = loadCurlHttpClient(curlModuleBesideExecutable(), &error);
        if (!backendHttp) {
            std::cerr << "tiltaro-sim: --backend needs the HTTP module: " << error << "\n";
            return 2;
        }
    }
    app::MatchSetup setup;
    setup.seed = o.seed;
    setup.dt = o.dt;
    setup.resourceDir = resources;
    if (o.loggedIn) setup.account = app::Account{*o.loggedIn, o.rating, o.league};
    setup.before = [&o, &backendHttp](AppContext& a) {
        if (backendHttp) {
            core::vars(a).backend_url = o.backend;
            a.setHttp(std::move(backendHttp));
        }
        for (const auto& [key, text] : o.texts) a.prefs().setString(key, text);
        for (const auto& [key, n] : o.numbers) a.prefs().setInt(key, n);
        if (o.password)
            core::profile::writeKey(a.prefs(), a.credentials(), "password", *o.password);
        if (auto* device = dynamic_cast<HeadlessDevice*>(&a.device())) {
            if (o.offline) device->reachable = false;
            device->region = o.region;
        }
    };
    FakeHttpClient& fake = app::startHeadless(app, setup, o.scene);
    FakeHttpClient* http = o.backend.empty() ? &fake : nullptr;
    double sceneStart = app.time().time;
    const auto wallStart = std::chrono::steady_clock::now();

    std::unique_ptr<IRenderer> renderer;
    if (!o.shots.empty()) renderer = makeSoftwareRenderer(o.width, o.height, resources, app.log());
    std::optional<app::AutoPlayer> autoPlayer;
    if (o.autoSkill)
        autoPlayer.emplace(app,
                           app::AutoPlayerSkill{*o.autoSkill, o.keeperSkill.value_or(*o.autoSkill)},
                           o.seed * 7919 + 17);
    app::MatchObserver observer;

    long totalFrames = o.frames >= 0 ? o.frames : static_cast<long>(o.seconds / o.dt + 0.5);
    size_t nextEvent = 0;
    std::vector<bool> shotTaken(o.shots.size(), false);
    int screenshotsWritten = 0;
    auto takeShot = [&](const std::string& path) {
        DrawList list;
        app.buildDrawList(list);
        renderer->render(list);
        if (renderer->saveScreenshot(path)) ++screenshotsWritten;
    };

    // A tap lifts the finger in the next frame; typing follows the frame after that.
    struct Later {
        long frame;
        std::optional<Vec2> release;
        std::string text;
    };
    std::vector<Later> later;
    size_t missedTargets = 0;

    long frame = 0;
    for (; frame < totalFrames; ++frame) {
        // The automatic player begins the frame's input itself, so the script's events come after.
        if (autoPlayer)
            autoPlayer->beforeFrame();
        else
            app.input().beginFrame();
        for (auto it = later.begin(); it != later.end();) {
            if (it->frame != frame) {
                ++it;
                continue;
            }
            if (it->release) app.input().pointerUp(*it->release);
            if (!it->text.empty()) app.input().textInput(it->text);
            it = later.erase(it);
        }
        double t = app.time().time - sceneStart + o.dt;
        while (nextEvent < events.size() && events[nextEvent].time <= t + 1e-9) {
            const auto& e = events[nextEvent++];
            if (e.kind == app::PointerEvent::Kind::Tap || e.kind == app::PointerEvent::Kind::Type) {
                GameObject* target = app.find(e.target);
                if (!target) {
                    app.log().warning("script: no shown object \"" + e.target + "\" to tap at " +
                                      std::to_string(e.time) + " s");
                    ++missedTargets;
                    continue;
                }
                const Vec2 at = UiInput::toWindow(app, UiRect::on(*target).rect().center());
                app.input().pointerDown(at);
                later.push_back({frame + 1, at, {}});
                if (e.kind == app::PointerEvent::Kind::Type)
                    later.push_back({frame + 2, std::nullopt, e.text});
                continue;
            }
            Vec2 screen = app.mainCamera() ? app.mainCamera()->worldToScreenPoint(e.world)
                                           : Vec2{450.0f, 800.0f};
            if (e.kind == app::PointerEvent::Kind::Press) app.input().pointerDown(screen);
            if (e.kind == app::PointerEvent::Kind::Move) app.input().pointerMove(screen);
            if (e.kind == app::PointerEvent::Kind::Release) app.input().pointerUp(screen);
        }
        if (!o.backend.empty())
            std::this_thread::sleep_until(
                wallStart + std::chrono::duration<double>((frame + 1) * double(o.dt)));
        app.tick(o.dt);
        // Replies come in the next frame, as from a real service.
        if (http) app::answerPendingRequests(*http);
        observer.observe(app);
        double now = app.time().time - sceneStart;
        for (size_t i = 0; i < o.shots.size(); ++i) {
            if (!shotTaken[i] && o.shots[i].time >= 0 && now + 1e-9 >= o.shots[i].time) {
                shotTaken[i] = true;
                takeShot(o.shots[i].path);
            }
        }
        if (o.untilFinished && observer.finished()) {
            // Let the end screen animate before the last picture.
            for (int k = 0; k < 90; ++k) app.tick(o.dt);
            ++frame;
            break;
        }
    }
    for (size_t i = 0; i < o.shots.size(); ++i)
        if (!shotTaken[i]) takeShot(o.shots[i].path);

    nlohmann::json summary;
    summary["seed"] = o.seed;
    summary["scene"] = app.activeSceneIndex();
    if (auto* menu = backend::MenuController::Instance(app))
        summary["screen"] = menu->frontScreen();
    summary["signed_in"] = core::profile::hasStoredLogin(app.prefs(), app.credentials());
    summary["frames"] = frame;
    summary["simulated_seconds"] = app.time().time - sceneStart;
    summary["screenshots"] = screenshotsWritten;
    if (o.scene == core::scene::kBotMatch) summary["match"] = observer.summary(app);
    IPreferences& p = app.prefs();
    summary["stored"] = {{"cachedwins", p.getInt("cachedwins")},
                         {"winstreak", p.getString("winstreak")},
                         {"losestreak", p.getString("losestreak")}};
    if (http)
        summary["backend_requests"] = requestsJson(*http);
    else
        summary["backend"] = o.backend;
    summary["script_misses"] = missedTargets;
    if (autoPlayer) summary["auto_player_shots"] = autoPlayer->shotsTaken();
    size_t errors = 0;
    for (const auto& l : app.log().lines())
        if (l.level == LogLevel::Error) ++errors;
    summary["log_errors"] = errors;
    std::cout << summary.dump(2) << std::endl;
    return 0;
}
