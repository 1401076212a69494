// Two phones in one process playing scene 1 against each other over the in-process room service
// (or any networking interface a test installs), each entering it from the menu as a player does.
// Either phone can be left to an automatic player, stepped alone (an app in the background), or
// cut off the service.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HeadlessClient.h"
#include "app/sim/AutoPlayer.h"
#include "core/MatchServices.h"
#include "core/ShotMechanics.h"
#include "core/Vars.h"
#include "online/DeskEnds.h"
#include "online/Matchmaking.h"
#include "online/OnlineMatchManager.h"
#include "online/OnlineShotController.h"
#include "platform/net/Network.h"
#include "platform/physics/Physics2D.h"
#include "server/rooms/loopback/LoopbackRoomService.h"

namespace tiltaro::testing {

using NetworkMaker = std::function<std::unique_ptr<INetwork>(AppContext&)>;

struct PhoneSetup {
    uint64_t seed = 1;
    std::function<void(IPreferences&)> prefs;
    // Runs after the network is installed, before the first scene: tuning values, ads.
    std::function<void(AppContext&)> tune;
};

inline ClientOptions onlinePhone(NetworkMaker network, PhoneSetup setup) {
    ClientOptions o;
    o.seed = setup.seed;
    o.scene = core::scene::kOnlineMatch;
    o.prefs = setup.prefs;
    o.services = [network, tune = setup.tune](AppContext& a) {
        a.setNetwork(network(a));
        core::vars(a).PercentageOfBotMatches = 0.0f;
        if (tune) tune(a);
    };
    return o;
}

// A guest in the given mode (and friend code).
inline std::function<void(IPreferences&)> guestIn(std::string mode, std::string code = {}) {
    return [mode, code](IPreferences& p) {
        p.setString("randomHostJoin", mode);
        if (!code.empty()) p.setString("room_name", code);
    };
}

// A logged-in account in the given mode.
inline std::function<void(IPreferences&)> accountIn(std::string mode, const char* id,
                                                    const char* rating, const char* league,
                                                    std::string code = {}) {
    return [=](IPreferences& p) {
        p.setString("username", std::string("player") + id);
        p.setString("id", id);
        p.setString("rating", rating);
        p.setString("level", std::to_string(core::CalculateLevel(rating)));
        p.setString("league_type", league);
        p.setString("country", "Turkey");
        p.setString("skincolor", "3");
        p.setString("randomHostJoin", mode);
        if (!code.empty()) p.setString("room_name", code);
    };
}

inline online::OnlineMatchManager* managerOf(HeadlessClient& c) {
    return online::OnlineMatchManager::Instance(c.app);
}
inline online::OnlineShotController* coinOf(HeadlessClient& c) {
    return online::OnlineShotController::Instance(c.app);
}
// The phone's player defends now (the other shoots).
inline bool defends(HeadlessClient& c) {
    auto* m = managerOf(c);
    return m && m->match().shooter() == match::Side::Opponent;
}

class OnlinePhones {
public:
    OnlinePhones(NetworkMaker network, PhoneSetup first, PhoneSetup second, float gapSeconds = 0.0f)
        : a(onlinePhone(network, first)), network_(network), secondSetup_(std::move(second)) {
        // The second phone comes in a little later, as a second player does.
        for (int i = 0; i < static_cast<int>(gapSeconds * 60.0f); ++i) stepOne(a, autoA);
        if (gapSeconds >= 0.0f) b.emplace(onlinePhone(network_, secondSetup_));
    }
    // With a negative gap the second phone waits for this: it comes in once the first is alone
    // in a room (over a real service that takes real time).
    bool startSecondOnceTheFirstWaits(float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f) && !a.app.network().inRoom();
             ++i) {
            stepOne(a, autoA);
            if (between) between();
        }
        b.emplace(onlinePhone(network_, secondSetup_));
        return a.app.network().inRoom();
    }

    // With a negative gap the second phone comes in when this says, `seconds` after now (over a
    // real service, paced by `between`).
    void startSecondAfter(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            stepOne(a, autoA);
            if (between) between();
        }
        b.emplace(onlinePhone(network_, secondSetup_));
    }

    HeadlessClient& second() { return *b; }

    void autoPlay(app::AutoPlayerSkill skill = {0.8f, 0.2f}) {
        autoA.emplace(a.app, skill, 11);
        autoB.emplace(b->app, skill, 23);
    }
    void stopAutoPlay() {
        autoA.reset();
        autoB.reset();
    }

    // Both phones, one frame each; a paused phone is not stepped (its app sleeps).
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (!pausedA) stepOne(a, autoA);
            if (!pausedB) stepOne(*b, autoB);
            if (between) between();
        }
    }
    void stepSeconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    bool bothPlaying() {
        auto* ma = managerOf(a);
        auto* mb = managerOf(*b);
        return ma && mb && ma->matchIsOn() && mb->matchIsOn() && ma->opponentNameSet() &&
               mb->opponentNameSet();
    }

    // Both phones' log lines, for a failure message.
    std::string logs() {
        std::string out;
        for (HeadlessClient* c : {&a, &*b}) {
            out += c == &a ? "--- first phone\n" : "--- second phone\n";
            for (const auto& l : c->app.log().lines()) out += l.text + "\n";
        }
        return out;
    }

    // The phone whose player shoots now, or null before the match.
    HeadlessClient* shooter() {
        for (HeadlessClient* c : {&a, &*b})
            if (managerOf(*c) && !defends(*c)) return c;
        return nullptr;
    }
    HeadlessClient& other(HeadlessClient& c) { return &c == &a ? *b : a; }

    // Waits for the shooter's turn to be ready, lays the coin in front of the goal it attacks
    // on both phones and flicks it in. False when the turn never came.
    bool shootAtGoal(HeadlessClient& by) {
        auto ready = [&] {
            auto* m = managerOf(by);
            auto* o = managerOf(other(by));
            return m && o && !defends(by) && !m->match().lastFlickMade() &&
                   !m->match().celebrating() && m->matchIsOn() && !o->match().celebrating();
        };
        if (!runUntil(ready, 20.0f)) return false;
        const bool top = online::ownEnd(by.app) == online::DeskEnd::Bottom;
        const Vec2 spot{0.6f, top ? 3.85f : -4.2f};
        for (HeadlessClient* c : {&a, &*b})
            core::ShotMechanics::restCoinAt(coinOf(*c)->gameObject(), spot);
        if (&by == &a)
            pausedB = true;
        else
            pausedA = true;
        by.flick(spot, {spot.x, top ? 5.0f : -5.4f});
        pausedA = pausedB = false;
        return true;
    }
    // A shot at goal; true once both phones count the goal.
    bool scoreGoal(HeadlessClient& by) {
        const int before = managerOf(by) ? managerOf(by)->myScore() : 0;
        if (!shootAtGoal(by)) return false;
        return runUntil(
            [&] {
                return managerOf(by)->myScore() > before &&
                       managerOf(other(by))->oppoScore() > before;
            },
            5.0f);
    }

    HeadlessClient a;
    std::optional<HeadlessClient> b;
    std::optional<app::AutoPlayer> autoA, autoB;
    bool pausedA = false, pausedB = false;
    std::function<void()> between;  // after every frame of both

private:
    NetworkMaker network_;
    PhoneSetup secondSetup_;

    static void stepOne(HeadlessClient& c, std::optional<app::AutoPlayer>& player) {
        if (player)
            player->beforeFrame();
        else
            c.app.input().beginFrame();
        c.app.tick(HeadlessClient::kFrame);
    }
};

// Account proofs signed at once, as tiltaro-web would sign them for the service the phones use.
class SignedProofs : public core::IRoomAccess {
public:
    explicit SignedProofs(std::function<std::string(const std::string&)> sign)
        : sign_(std::move(sign)) {}
    void fetchAccountProof(const std::string& playerId, std::weak_ptr<void>,
                           std::function<void(std::string)> done) override {
        done(sign_(playerId));
    }

private:
    std::function<std::string(const std::string&)> sign_;
};

inline void signProofsWith(AppContext& app, std::function<std::string(const std::string&)> sign) {
    app.registry().install<core::IRoomAccess>(std::make_unique<SignedProofs>(std::move(sign)));
}

// The in-process service shared by both phones of a test.
struct LoopbackNetwork {
    LoopbackRoomService service;
    NetworkMaker maker() {
        return [this](AppContext& app) {
            signProofsWith(app, [this](const std::string& id) { return service.accountProof(id); });
            return service.createNetwork(app);
        };
    }
};

}  // namespace tiltaro::testing
