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
    std::shared_ptr<TrafficStats> traffic = std::make_shared<TrafficStats>();
    std::optional<AutoPlayer> player;
    OnlineMatchObserver observer;
    double enteredAt = -1.0;
};

std::string sidePath(const std::string& path, const char* side) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return path + "-" + side;
    return path.substr(0, dot) + "-" + side + path.substr(dot);
}

nlohmann::json trafficJson(const Traffic& t, double seconds) {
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
        for (const auto& [name, value] : r.fields)
            if (name != "token" && name != "session" && name != "password" && name != "pass")
                fields[name] = value;
        out.push_back({{"script", r.url.substr(r.url.find_last_of('/') + 1)}, {"fields", fields}});
    }
    return out;
}

}  // namespace

int runOnlineSim(const OnlineSimOptions& o) {
    LoopbackRoomService service;
    Phone phones[2] = {{"first"}, {"second"}};
    // The service's clock is the furthest of the phones' clocks.
    service.setClock([&phones] {
        double t = std::max(phones[0].app.time().unscaledTime, phones[1].app.time().unscaledTime);
        return static_cast<std::uint64_t>(t * 1000.0);
    });

    auto enter = [&](Phone& p, uint64_t seed, std::optional<Account> account) {
        p.app.log().setEcho(!o.quiet);
        MatchSetup setup;
        setup.seed = seed;
        setup.dt = o.dt;
        setup.resourceDir = o.resources;
        setup.account = std::move(account);
        setup.before = [&](AppContext& app) {
            NetSettings settings;
            settings.address = "loopback:1";
            app.setNetwork(std::make_unique<NetClient>(
                app, settings,
                std::make_unique<TrafficCounter>(service.createTransport(), p.traffic)));
            // The online mode is about the online match: nobody is sent to the bot.
            core::vars(app).PercentageOfBotMatches = 0.0f;
        };
        p.http = &startHeadless(p.app, setup, core::scene::kOnlineMatch);
        p.player.emplace(p.app, o.skill, seed * 7919 + 17);
        p.enteredAt = 0.0;
    };

    std::optional<Account> second;
    if (o.account) {
        second = *o.account;
        second->username = o.account->username + "-2";
        second->id = "2";
    }
    enter(phones[0], o.seed, o.account);

    std::unique_ptr<IRenderer> renderer;
    if (!o.shots.empty())
        renderer = makeSoftwareRenderer(o.width, o.height, o.resources, phones[0].app.log());
    std::vector<bool> taken(o.shots.size(), false);
    int written = 0;
    auto picture = [&](const std::string& path) {
        for (Phone& p : phones) {
            if (p.enteredAt < 0) continue;
            DrawList list;
            p.app.buildDrawList(list);
            renderer->render(list);
            if (renderer->saveScreenshot(sidePath(path, p.name))) ++written;
        }
    };

    const long frames = static_cast<long>(o.seconds / o.dt + 0.5);
    double now = 0.0, finishedAt = -1.0;
    long frame = 0;
    for (; frame < frames; ++frame) {
        if (phones[1].enteredAt < 0 && now >= kSecondPhoneLater)
            enter(phones[1], o.seed + 1, second);
        for (Phone& p : phones) {
            if (p.enteredAt < 0) continue;
            p.player->beforeFrame();
            p.app.tick(o.dt);
            answerPendingRequests(*p.http);
            p.observer.observe(p.app);
        }
        now += o.dt;
        for (size_t i = 0; i < o.shots.size(); ++i)
            if (!taken[i] && o.shots[i].time >= 0 && now + 1e-9 >= o.shots[i].time) {
                taken[i] = true;
                picture(o.shots[i].path);
            }
        const bool over = phones[0].observer.finished() && phones[1].observer.finished();
        if (over && finishedAt < 0) finishedAt = now;
        if (o.untilFinished && over && now - finishedAt >= kEndScreenSeconds) {
            ++frame;
            break;
        }
    }
    for (size_t i = 0; i < o.shots.size(); ++i)
        if (!taken[i]) picture(o.shots[i].path);

    nlohmann::json summary;
    summary["mode"] = "online";
    summary["seed"] = o.seed;
    summary["frames"] = frame;
    summary["simulated_seconds"] = now;
    summary["screenshots"] = written;
    nlohmann::json sides = nlohmann::json::array();
    for (Phone& p : phones) {
        nlohmann::json side = p.observer.summary(p.app);
        side["phone"] = p.name;
        side["scene"] = p.app.activeSceneIndex();
        const double seconds = now - (p.name == phones[1].name ? kSecondPhoneLater : 0.0);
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
        sides.push_back(side);
    }
    summary["phones"] = sides;
    const auto& s0 = sides[0];
    const auto& s1 = sides[1];
    summary["agree"] = s0.contains("score") && s1.contains("score") &&
                       s0["score"]["own"] == s1["score"]["opponent"] &&
                       s0["score"]["opponent"] == s1["score"]["own"];
    std::cout << summary.dump(2) << std::endl;
    return 0;
}

}  // namespace tiltaro::app
