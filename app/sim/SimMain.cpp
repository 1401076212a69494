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

// parsePicture() fills these. "--screenshot" uses time -1, which takeDueShots() passes over, so
// play() takes that picture after its loop.
struct Shot {
    double time;  // seconds since the scene started; negative: the last frame
    std::string path;
};

// Defaults stand for options that are not given. The optional members keep "not given" apart from
// a real zero, so "--auto-player 0" still brings in an automatic player, with skill 0.
struct Options {
    int scene = 3;
    double seconds = 10.0;
    // Negative means not given, and then seconds sets the length. Zero or more wins over seconds;
    // 0 runs no frame, yet the requested pictures are still taken.
    long frames = -1;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string script;
    std::vector<Shot> shots;
    int width = 900, height = 1600;
    std::string resources;
    // When empty, a single scene runs without an automatic player, while the online mode keeps the
    // default skill of OnlineSimOptions.
    std::optional<float> autoSkill;
    // Read only together with autoSkill; on its own it changes nothing.
    std::optional<float> keeperSkill;
    bool untilFinished = false;
    std::optional<std::string> loggedIn;
    std::optional<std::string> password;  // a saved login for the stored "username"
    std::string region;                   // the device's language region
    // Rating and league reach the game only inside the account, so they count only with
    // --logged-in.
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

// Unknown lets parseArgs() try the next group of options. Bad means the option was recognised but
// its value was not usable; the message is already printed, so parsing stops.
enum class Parsed { Taken, Unknown, Bad };

// The options with a number.
Parsed parseNumber(const std::string& a, const char* v, Options& o) {
    // Text that is not a number reads as 0 in these conversions. For --dt that 0 is then turned
    // down by the range check in parseArgs().
    if (a == "--scene")
        o.scene = std::atoi(v);
    else if (a == "--seconds")
        o.seconds = std::atof(v);
    else if (a == "--frames")
        o.frames = std::atol(v);
    else if (a == "--dt")
        o.dt = static_cast<float>(std::atof(v));
    else if (a == "--seed")
        o.seed = std::strtoull(v, nullptr, 10);
    else if (a == "--auto-player")
        o.autoSkill = static_cast<float>(std::atof(v));
    else if (a == "--keeper-skill")
        o.keeperSkill = static_cast<float>(std::atof(v));
    else if (a == "--rating")
        o.rating = std::atoi(v);
    else if (a == "--league")
        o.league = std::atoi(v);
    else
        return Parsed::Unknown;
    return Parsed::Taken;
}

// The pictures: when, where, how large.
Parsed parsePicture(const std::string& a, const char* v, Options& o) {
    if (a == "--screenshot") {
        o.shots.push_back({-1.0, v});
    } else if (a == "--screenshot-at") {
        std::string s = v;
        // The first colon splits, so the file name may hold more of them: "2.5:a:b.png" means 2.5
        // seconds and the file "a:b.png".
        auto colon = s.find(':');
        if (colon == std::string::npos) {
            std::cerr << "tiltaro-sim: --screenshot-at wants T:FILE\n";
            return Parsed::Bad;
        }
        o.shots.push_back({std::atof(s.substr(0, colon).c_str()), s.substr(colon + 1)});
    } else if (a == "--size") {
        // Both numbers must be read, so "900x" is turned down. The sizes must be positive because
        // the renderer is created with them.
        if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
            std::cerr << "tiltaro-sim: --size wants WxH\n";
            return Parsed::Bad;
        }
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// The texts: files, the account, the device, stored values.
Parsed parseText(const std::string& a, const char* v, Options& o) {
    if (a == "--script") {
        o.script = v;
    } else if (a == "--logged-in") {
        o.loggedIn = v;
    } else if (a == "--password") {
        o.password = v;
    } else if (a == "--region") {
        o.region = v;
    } else if (a == "--resources") {
        o.resources = v;
    } else if (a == "--backend") {
        o.backend = v;
    } else if (a == "--pref" || a == "--pref-int") {
        std::string kv = v;
        // The first "=" splits, so a text may contain more: "a=b=c" stores "b=c" under "a". An
        // empty key is refused, an empty value is allowed.
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "tiltaro-sim: " << a << " wants KEY=VALUE\n";
            return Parsed::Bad;
        }
        // The pairs keep their command line order, and setup() stores them in that order before
        // the first scene.
        if (a == "--pref")
            o.texts.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        else
            o.numbers.emplace_back(kv.substr(0, eq), std::atoi(kv.c_str() + eq + 1));
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// The options without a value.
bool parseFlag(const std::string& a, Options& o) {
    // Leaves the process at once with success, so options after --help are not looked at.
    if (a == "--help" || a == "-h") {
        usage();
        std::exit(0);
    }
    if (a == "--until-finished")
        o.untilFinished = true;
    else if (a == "--quiet")
        o.quiet = true;
    else if (a == "--offline")
        o.offline = true;
    else if (a == "--online")
        o.online = true;
    else
        return false;
    return true;
}

// Flags are tried first because every other option takes the following argument as its value. That
// argument is consumed before the option is known, so a value may start with a dash ("--rating
// -5"), and an unknown option at the very end is reported as lacking a value.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (parseFlag(a, o)) continue;
        if (i + 1 >= argc) {
            std::cerr << "tiltaro-sim: " << a << " needs a value\n";
            return false;
        }
        const char* v = argv[++i];
        Parsed r = parseNumber(a, v, o);
        if (r == Parsed::Unknown) r = parsePicture(a, v, o);
        if (r == Parsed::Unknown) r = parseText(a, v, o);
        if (r == Parsed::Bad) return false;
        if (r == Parsed::Unknown) {
            std::cerr << "tiltaro-sim: unknown option " << a << "\n";
            return false;
        }
    }
    // Checked after the whole line, so it also covers the default and does not depend on option
    // order. play() divides by dt, which must therefore not be zero.
    if (o.dt <= 0.0f || o.dt > 0.25f) {
        std::cerr << "tiltaro-sim: --dt must be in (0, 0.25]\n";
        return false;
    }
    return true;
}

// Each request becomes its script name plus a list of [name, value] pairs. A list rather than an
// object keeps the order of the fields and any repeated name.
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
        // Keeps what follows the last slash, so "a/b/c" gives "c". Without a slash, npos + 1 wraps
        // to 0 and the whole URL stays.
        std::string script = r.url.substr(r.url.find_last_of('/') + 1);
        out.push_back({{"script", script}, {"fields", fields}});
    }
    return out;
}

// The pointer script's events, or none without a script; false when it cannot be read.
bool readScript(const Options& o, std::vector<app::PointerEvent>& events) {
    if (o.script.empty()) return true;
    std::ifstream in(o.script);
    if (!in) {
        std::cerr << "tiltaro-sim: cannot read " << o.script << "\n";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string error;
    auto parsed = app::parsePointerScript(buf.str(), &error);
    if (!parsed) {
        std::cerr << "tiltaro-sim: " << o.script << ": " << error << "\n";
        return false;
    }
    events = std::move(*parsed);
    return true;
}

// Translates the command line into the options of the two-phone run, whose exit code becomes that
// of the process.
int runOnline(const Options& o, const std::string& resources) {
    app::OnlineSimOptions so;
    // The online run knows only seconds, so a frame count is converted: 600 frames of 1/60 s
    // become 10 s.
    so.seconds = o.frames >= 0 ? o.frames * o.dt : o.seconds;
    so.dt = o.dt;
    so.seed = o.seed;
    so.resources = resources;
    // Without --keeper-skill the keeper plays as well as the shooter: "--auto-player 0.6" gives
    // 0.6 for both.
    if (o.autoSkill) so.skill = {*o.autoSkill, o.keeperSkill.value_or(*o.autoSkill)};
    so.untilFinished = o.untilFinished;
    if (o.loggedIn) so.account = app::Account{*o.loggedIn, o.rating, o.league};
    for (const Shot& s : o.shots) so.shots.push_back({s.time, s.path});
    so.width = o.width;
    so.height = o.height;
    so.quiet = o.quiet;
    return app::runOnlineSim(so);
}

// One scene on one phone: its input from the script or the automatic player, its pictures and its
// summary.
class SceneRun {
public:
    // Keeps a reference to the options, which must outlive the run. shotTaken_ gets one entry per
    // requested picture and is used with the same index, so the list of shots must not change
    // afterwards.
    SceneRun(const Options& o, std::string resources, std::vector<app::PointerEvent> events)
        : o_(o),
          resources_(std::move(resources)),
          events_(std::move(events)),
          shotTaken_(o.shots.size(), false) {
        app_.log().setEcho(!o.quiet);
    }

    // False (with a message) when the run cannot start.
    bool start() {
        // Checked before anything is started, so a wrong number ends in a message instead of a
        // half-built app.
        if (core::scene::nameOf(o_.scene).empty()) {
            std::cerr << "tiltaro-sim: no scene " << o_.scene << "\n";
            return false;
        }
        // Loaded before startHeadless(), because the hook made in setup() hands this client over
        // to the app. A missing module thus stops the run before a scene starts.
        if (!o_.backend.empty()) {
            std::string error;
            backendHttp_ = loadCurlHttpClient(curlModuleBesideExecutable(), &error);
            if (!backendHttp_) {
                std::cerr << "tiltaro-sim: --backend needs the HTTP module: " << error << "\n";
                return false;
            }
        }
        FakeHttpClient& fake = app::startHeadless(app_, setup(), o_.scene);
        // Null marks a run against a real service: play() then answers no requests itself, and
        // summary() prints the service's URL instead of a request list.
        http_ = o_.backend.empty() ? &fake : nullptr;
        // Times in the script, the pictures and the summary count from here, not from the app
        // clock's own zero.
        sceneStart_ = app_.time().time;
        wallStart_ = std::chrono::steady_clock::now();
        // Created only when pictures are wanted. takeShot() uses it unchecked, which holds because
        // it is called only for entries of o_.shots.
        if (!o_.shots.empty())
            renderer_ = makeSoftwareRenderer(o_.width, o_.height, resources_, app_.log());
        // The player's own seed is computed from the run's, so the same command line gives it the
        // same one: seed 1 becomes 1 * 7919 + 17 = 7936.
        if (o_.autoSkill)
            autoPlayer_.emplace(
                app_, app::AutoPlayerSkill{*o_.autoSkill, o_.keeperSkill.value_or(*o_.autoSkill)},
                o_.seed * 7919 + 17);
        return true;
    }

    // Runs the frames in a fixed order: input first, then the tick that consumes it, then the
    // built-in replies, the observer and the pictures, which thus see the state after the tick.
    // Call it once, after start() has succeeded.
    void play() {
        // The added half rounds to the nearest frame. 10 s divided by the float 1/60 comes out
        // just under 600, and plain truncation would lose the last frame.
        const long total = o_.frames >= 0 ? o_.frames : static_cast<long>(o_.seconds / o_.dt + 0.5);
        for (; frame_ < total; ++frame_) {
            // The automatic player begins the frame's input itself, so the script's events come
            // after.
            if (autoPlayer_)
                autoPlayer_->beforeFrame();
            else
                app_.input().beginFrame();
            // Goes before the script, so the finger of an earlier tap is lifted before a new press
            // due in the same frame.
            playLater();
            // The clock still shows the end of the previous frame. Adding dt picks up the events
            // that fall within the coming tick: with dt 0.1, an event at 0.5 s is played ahead of
            // the fifth tick.
            playScript(app_.time().time - sceneStart_ + o_.dt);
            // Waits for a moment counted from the start rather than for a span, so small delays do
            // not add up and a late frame is caught up without sleeping. With dt 1/60, frame 59
            // waits until one second after the start.
            if (!o_.backend.empty())
                std::this_thread::sleep_until(
                    wallStart_ + std::chrono::duration<double>((frame_ + 1) * double(o_.dt)));
            app_.tick(o_.dt);
            // Replies come in the next frame, as from a real service.
            if (http_) app::answerPendingRequests(*http_);
            observer_.observe(app_);
            takeDueShots(app_.time().time - sceneStart_);
            if (o_.untilFinished && observer_.finished()) {
                // Let the end screen animate before the last picture.
                for (int k = 0; k < 90; ++k) app_.tick(o_.dt);
                // The break skips the loop's own increment. The 90 closing ticks (1.5 s at 1/60)
                // are not in the frame count, though the simulated seconds include them.
                ++frame_;
                break;
            }
        }
        // Covers the pictures of the last frame and also those whose moment was never reached, for
        // instance because the match ended early.
        for (size_t i = 0; i < o_.shots.size(); ++i)
            if (!shotTaken_[i]) takeShot(o_.shots[i].path);
    }

    // Reads the live app, so it describes the state at the moment of the call; main() calls it
    // after play().
    nlohmann::json summary() {
        nlohmann::json summary;
        summary["seed"] = o_.seed;
        // The scene active at the end, which need not be the one the run started with.
        summary["scene"] = app_.activeSceneIndex();
        if (auto* menu = backend::MenuController::Instance(app_))
            summary["screen"] = menu->frontScreen();
        summary["signed_in"] = core::profile::hasStoredLogin(app_.prefs(), app_.credentials());
        summary["frames"] = frame_;
        summary["simulated_seconds"] = app_.time().time - sceneStart_;
        summary["screenshots"] = screenshotsWritten_;
        // Goes by the scene that was asked for, not by the one active now, so the match is still
        // reported if the game has moved on to another scene.
        if (o_.scene == core::scene::kBotMatch) summary["match"] = observer_.summary(app_);
        IPreferences& p = app_.prefs();
        summary["stored"] = {{"cachedwins", p.getInt("cachedwins")},
                             {"winstreak", p.getString("winstreak")},
                             {"losestreak", p.getString("losestreak")}};
        if (http_)
            summary["backend_requests"] = requestsJson(*http_);
        else
            summary["backend"] = o_.backend;
        summary["script_misses"] = missedTargets_;
        if (autoPlayer_) summary["auto_player_shots"] = autoPlayer_->shotsTaken();
        size_t errors = 0;
        for (const auto& l : app_.log().lines())
            if (l.level == LogLevel::Error) ++errors;
        summary["log_errors"] = errors;
        return summary;
    }

private:
    // A tap lifts the finger in the next frame; typing follows the frame after that.
    struct Later {
        // An absolute frame number that playLater() compares for equality. It must lie ahead of
        // the current frame: an entry for a frame whose playLater() has already run would stay in
        // the list unplayed.
        long frame;
        std::optional<Vec2> release;
        std::string text;
    };

    app::MatchSetup setup() {
        app::MatchSetup setup;
        setup.seed = o_.seed;
        setup.dt = o_.dt;
        setup.resourceDir = resources_;
        if (o_.loggedIn) setup.account = app::Account{*o_.loggedIn, o_.rating, o_.league};
        // The hook captures this object, so it must run while the SceneRun is alive. It also moves
        // backendHttp_ away, so only its first call can install the real client.
        setup.before = [this](AppContext& a) {
            if (backendHttp_) {
                core::vars(a).backend_url = o_.backend;
                a.setHttp(std::move(backendHttp_));
            }
            for (const auto& [key, text] : o_.texts) a.prefs().setString(key, text);
            for (const auto& [key, n] : o_.numbers) a.prefs().setInt(key, n);
            if (o_.password)
                core::profile::writeKey(a.prefs(), a.credentials(), "password", *o_.password);
            // Network state and region can be set only on the headless device; with another kind
            // the cast gives null and both are skipped.
            if (auto* device = dynamic_cast<HeadlessDevice*>(&a.device())) {
                if (o_.offline) device->reachable = false;
                device->region = o_.region;
            }
        };
        return setup;
    }

    // Plays the entries due in this frame and removes them. erase() returns the next entry, so the
    // iterator advances by itself only past entries that stay.
    void playLater() {
        for (auto it = later_.begin(); it != later_.end();) {
            if (it->frame != frame_) {
                ++it;
                continue;
            }
            if (it->release) app_.input().pointerUp(*it->release);
            if (!it->text.empty()) app_.input().textInput(it->text);
            it = later_.erase(it);
        }
    }

    // The script's events due by scene time `t`.
    void playScript(double t) {
        // The events are sorted by time, so the loop can stop at the first one not yet due.
        // Several due events are played in one frame, and the tiny margin absorbs rounding in the
        // summed clock.
        while (nextEvent_ < events_.size() && events_[nextEvent_].time <= t + 1e-9) {
            const auto& e = events_[nextEvent_++];
            if (e.kind == app::PointerEvent::Kind::Tap || e.kind == app::PointerEvent::Kind::Type) {
                tapOn(e);
                continue;
            }
            // Script positions are world units while the input wants screen points. Without a
            // camera to convert them, the point is fixed at the centre of a 900x1600 screen.
            Vec2 screen = app_.mainCamera() ? app_.mainCamera()->worldToScreenPoint(e.world)
                                            : Vec2{450.0f, 800.0f};
            if (e.kind == app::PointerEvent::Kind::Press) app_.input().pointerDown(screen);
            if (e.kind == app::PointerEvent::Kind::Move) app_.input().pointerMove(screen);
            if (e.kind == app::PointerEvent::Kind::Release) app_.input().pointerUp(screen);
        }
    }

    // Looks the object up at the moment of the tap. A miss does not end the run; it is logged as a
    // warning and counted for "script_misses".
    void tapOn(const app::PointerEvent& e) {
        GameObject* target = app_.find(e.target);
        if (!target) {
            app_.log().warning("script: no shown object \"" + e.target + "\" to tap at " +
                               std::to_string(e.time) + " s");
            ++missedTargets_;
            return;
        }
        const Vec2 at = UiInput::toWindow(app_, UiRect::on(*target).rect().center());
        app_.input().pointerDown(at);
        // The release reuses the point of the press, even if the widget moves in between. A "type"
        // event in frame 30 presses in 30, lifts in 31 and types in 32, once the tap is complete.
        later_.push_back({frame_ + 1, at, {}});
        if (e.kind == app::PointerEvent::Kind::Type)
            later_.push_back({frame_ + 2, std::nullopt, e.text});
    }

    // Takes each timed picture once, in the first frame that reaches its time: with dt 0.25, a
    // picture for 0.6 s shows the frame at 0.75 s.
    void takeDueShots(double now) {
        for (size_t i = 0; i < o_.shots.size(); ++i) {
            if (!shotTaken_[i] && o_.shots[i].time >= 0 && now + 1e-9 >= o_.shots[i].time) {
                shotTaken_[i] = true;
                takeShot(o_.shots[i].path);
            }
        }
    }

    // Draws the current state without a tick, so taking a picture does not move the clock. Only
    // files that were saved are counted.
    void takeShot(const std::string& path) {
        DrawList list;
        app_.buildDrawList(list);
        renderer_->render(list);
        if (renderer_->saveScreenshot(path)) ++screenshotsWritten_;
    }

    const Options& o_;
    const std::string resources_;
    const std::vector<app::PointerEvent> events_;
    // Declared before the renderer and the automatic player, which are built with it. Members are
    // destroyed in reverse order, so those two go first.
    AppContext app_;
    // Holds the real client only between its loading in start() and the setup hook, which passes
    // ownership to the app.
    std::unique_ptr<IHttpClient> backendHttp_;
    FakeHttpClient* http_ = nullptr;
    double sceneStart_ = 0.0;
    std::chrono::steady_clock::time_point wallStart_;
    std::unique_ptr<IRenderer> renderer_;
    std::optional<app::AutoPlayer> autoPlayer_;
    app::MatchObserver observer_;
    std::vector<bool> shotTaken_;
    std::vector<Later> later_;
    size_t nextEvent_ = 0;
    size_t missedTargets_ = 0;
    int screenshotsWritten_ = 0;
    long frame_ = 0;
};

}  // namespace

// Returns 2 when the options, the script or the start fail. A scene that ran returns 0 even if
// errors were logged; those show up only as "log_errors" in the summary.
int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;
    std::vector<app::PointerEvent> events;
    if (!readScript(o, events)) return 2;
    std::string resources = o.resources.empty() ? app::defaultResourceDir(argv[0]) : o.resources;
    // Both ways of asking for an online match end here, before a SceneRun and its app are built.
    if (o.online || o.scene == core::scene::kOnlineMatch) return runOnline(o, resources);
    SceneRun run(o, std::move(resources), std::move(events));
    if (!run.start()) return 2;
    run.play();
    std::cout << run.summary().dump(2) << std::endl;
    return 0;
}
