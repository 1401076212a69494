/*
 * Plays a whole online match in one process: two phones, each with its own app, automatic player
 * and observer, joined by a loopback room service. OnlineRun steps both phones in turn with the
 * same fixed dt, bringing the second in a little later, and takes screenshots as they fall due.
 * Once the loop ends, the two phones' summaries are put side by side, with a check that their
 * scores mirror each other, and printed as JSON.
 */
#include "app/sim/OnlineSim.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/sim/OnlineMatchObserver.h"
#include "app/sim/TrafficCounter.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/net/NetClient.h"
#include "platform/render/sdl/HeadlessRenderer.h"
#include "platform/storage/Preferences.h"
#include "server/rooms/loopback/LoopbackRoomService.h"

namespace tiltaro::app {

namespace {

// The second phone enters the scene this much later, as a second player does.
constexpr double kSecondPhoneLater = 0.5;
// The end screen animates this long before the run stops.
constexpr double kEndScreenSeconds = 1.5;

struct Phone {
    const char* name;
    AppContext app;
    FakeHttpClient* http = nullptr;
    // Shared with the TrafficCounter inside the phone's network client, which fills it while
    // phoneSummary() reads it.
    std::shared_ptr<TrafficStats> traffic = std::make_shared<TrafficStats>();
    std::optional<AutoPlayer> player;
    OnlineMatchObserver observer;
    // Negative until enter() has run; step() and picture() pass over such a phone.
    double enteredAt = -1.0;
};

// "out/shot.png" becomes "out/shot-first.png". A dot before the last slash belongs to a folder, so
// "runs.1/shot" becomes "runs.1/shot-first".
std::string sidePath(const std::string& path, const char* side) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return path + "-" + side;
    return path.substr(0, dot) + "-" + side + path.substr(dot);
}

nlohmann::json trafficJson(const Traffic& t, double seconds) {
    // The floor keeps a run of no length from dividing by zero.
    const double s = std::max(seconds, 1e-9);
    return {{"datagrams", t.datagrams},
            {"messages", t.messages},
            {"bytes", t.bytes},
            {"datagrams_per_second", t.datagrams / s},
            {"messages_per_second", t.messages / s},
            {"bytes_per_second", t.bytes / s}};
}

nlohmann::json requestsJson(const FakeHttpClient& http) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : http.requests()) {
        nlohmann::json fields = nlohmann::json::object();
        // Credentials stay out of the printed summary; the other fields are copied as sent.
        for (const auto& [name, value] : r.fields)
            if (name != "token" && name != "session" && name != "password" && name != "pass")
                fields[name] = value;
        out.push_back({{"script", r.url.substr(r.url.find_last_of('/') + 1)}, {"fields", fields}});
    }
    return out;
}

// Both phones, the service between them, and the run's screenshots.
class OnlineRun {
public:
    explicit OnlineRun(const OnlineSimOptions& o) : o_(o), taken_(o.shots.size(), false) {
        // The service's clock is the furthest of the phones' clocks.
        service_.setClock([this] {
            // Taking the larger clock keeps the service's time from falling back when the second
            // phone joins with a younger one. 1.25 s is handed over as 1250 ms.
            const double t =
                std::max(phones_[0].app.time().unscaledTime, phones_[1].app.time().unscaledTime);
            return static_cast<std::uint64_t>(t * 1000.0);
        });
        // "ada" plays against "ada-2". With no account second_ stays empty and both phones enter
        // as guests.
        if (o.account) {
            second_ = *o.account;
            second_->username = o.account->username + "-2";
            second_->id = "2";
        }
    }

    void play() {
        enter(phones_[0], o_.seed, o_.account);
        if (!o_.shots.empty())
            renderer_ =
                makeSoftwareRenderer(o_.width, o_.height, o_.resources, phones_[0].app.log());
        // Adding 0.5 rounds to the nearest frame, so a quotient of 119.9999 still gives 120
        // frames.
        const long frames = static_cast<long>(o_.seconds / o_.dt + 0.5);
        double finishedAt = -1.0;
        for (; frame_ < frames; ++frame_) {
            // With a dt of 0.25 the second phone enters at the start of the third frame, when now_
            // is 0.5, and is stepped in that same frame.
            if (phones_[1].enteredAt < 0 && now_ >= kSecondPhoneLater)
                enter(phones_[1], o_.seed + 1, second_);
            for (Phone& p : phones_) step(p);
            now_ += o_.dt;
            takeDueShots();
            const bool over = phones_[0].observer.finished() && phones_[1].observer.finished();
            if (over && finishedAt < 0) finishedAt = now_;
            if (o_.untilFinished && over && now_ - finishedAt >= kEndScreenSeconds) {
                // The break skips the loop's own increment, so the frame just played is counted
                // here.
                ++frame_;
                break;
            }
        }
        // Shots with a negative time, or one the run never reached, show the final state.
        for (size_t i = 0; i < o_.shots.size(); ++i)
            if (!taken_[i]) picture(o_.shots[i].path);
    }

    nlohmann::json summary() {
        nlohmann::json summary;
        summary["mode"] = "online";
        summary["seed"] = o_.seed;
        summary["frames"] = frame_;
        summary["simulated_seconds"] = now_;
        summary["screenshots"] = written_;
        nlohmann::json sides = nlohmann::json::array();
        for (Phone& p : phones_) sides.push_back(phoneSummary(p));
        summary["phones"] = sides;
        const auto& s0 = sides[0];
        const auto& s1 = sides[1];
        // Each phone counts from its own side, so 3:2 on the first must read 2:3 on the second. A
        // phone without a score makes this false.
        summary["agree"] = s0.contains("score") && s1.contains("score") &&
                           s0["score"]["own"] == s1["score"]["opponent"] &&
                           s0["score"]["opponent"] == s1["score"]["own"];
        return summary;
    }

private:
    void enter(Phone& p, uint64_t seed, std::optional<Account> account) {
        p.app.log().setEcho(!o_.quiet);
        MatchSetup setup;
        setup.seed = seed;
        setup.dt = o_.dt;
        setup.resourceDir = o_.resources;
        setup.account = std::move(account);
        // Runs before the first scene loads, so the match scene finds the loopback network and the
        // changed setting already in place.
        setup.before = [this, &p](AppContext& app) {
            NetSettings settings;
            settings.address = "loopback:1";
            app.setNetwork(std::make_unique<NetClient>(
                app, settings,
                std::make_unique<TrafficCounter>(service_.createTransport(), p.traffic)));
            // The online mode is about the online match: nobody is sent to the bot.
            core::vars(app).PercentageOfBotMatches = 0.0f;
        };
        // The returned client stays valid because the hook above leaves the HTTP client alone.
        p.http = &startHeadless(p.app, setup, core::scene::kOnlineMatch);
        // Derived from the phone's seed, so a run can be repeated and the two players draw
        // differently: seed 1 gives 7936, seed 2 gives 15855.
        p.player.emplace(p.app, o_.skill, seed * 7919 + 17);
        p.enteredAt = 0.0;
    }

    void step(Phone& p) {
        if (p.enteredAt < 0) return;
        // Pointer events must be in before the tick that reads them. Requests the tick leaves
        // waiting are answered after it, and the observer sees the finished frame.
        p.player->beforeFrame();
        p.app.tick(o_.dt);
        answerPendingRequests(*p.http);
        p.observer.observe(p.app);
    }

    void takeDueShots() {
        // now_ is a sum of many dt, so the small tolerance stops a rounding error from delaying a
        // shot by a frame.
        for (size_t i = 0; i < o_.shots.size(); ++i)
            if (!taken_[i] && o_.shots[i].time >= 0 && now_ + 1e-9 >= o_.shots[i].time) {
                taken_[i] = true;
                picture(o_.shots[i].path);
            }
    }

    void picture(const std::string& path) {
        // One renderer draws the phones in turn, so each picture is saved before the next is
        // rendered. One shot can add two to written_.
        for (Phone& p : phones_) {
            if (p.enteredAt < 0) continue;
            DrawList list;
            p.app.buildDrawList(list);
            renderer_->render(list);
            if (renderer_->saveScreenshot(sidePath(path, p.name))) ++written_;
        }
    }

    nlohmann::json phoneSummary(Phone& p) {
        nlohmann::json side = p.observer.summary(p.app);
        side["phone"] = p.name;
        side["scene"] = p.app.activeSceneIndex();
        // Rates cover the phone's own time in the match: after 30 s the second phone is measured
        // over 29.5 s.
        const double seconds = now_ - (&p == &phones_[1] ? kSecondPhoneLater : 0.0);
        nlohmann::json calls = nlohmann::json::object();
        for (const auto& [method, n] : p.traffic->callsSent) calls[method] = n;
        side["traffic"] = {{"seconds", seconds},
                           {"sent", trafficJson(p.traffic->sent, seconds)},
                           {"received", trafficJson(p.traffic->received, seconds)},
                           {"calls_sent", calls}};
        IPreferences& prefs = p.app.prefs();
        side["stored"] = {{"cachedwins", prefs.getInt("cachedwins")},
                          {"winstreak", prefs.getString("winstreak")},
                          {"losestreak", prefs.getString("losestreak")}};
        side["backend_requests"] = requestsJson(*p.http);
        size_t errors = 0;
        for (const auto& l : p.app.log().lines())
            if (l.level == LogLevel::Error) ++errors;
        side["log_errors"] = errors;
        return side;
    }

    // A reference, so the options must outlive the run.
    const OnlineSimOptions& o_;
    // Declared before phones_ and so destroyed after them, since their network clients hold
    // transports this service created.
    LoopbackRoomService service_;
    Phone phones_[2] = {{"first"}, {"second"}};
    std::optional<Account> second_;
    std::unique_ptr<IRenderer> renderer_;
    std::vector<bool> taken_;
    int written_ = 0;
    double now_ = 0.0;
    long frame_ = 0;
};

}  // namespace

// Returns 0 whatever the match's result; the outcome is in the printed JSON.
int runOnlineSim(const OnlineSimOptions& o) {
    OnlineRun run(o);
    run.play();
    std::cout << run.summary().dump(2) << std::endl;
    return 0;
}

}  // namespace tiltaro::app
