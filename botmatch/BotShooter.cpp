/*
 * Plays the bot's turns as a listener of the match. Each frame of the bot's turn may schedule one
 * flick through Shoot, and the delayed MakeTheShot draws a strength, picks a target, pushes the
 * coin and reports the flick. The match's flicked callback then schedules the next one while shots
 * remain. The shotPrepared_ flag ties these steps together: it is cleared when a turn starts and
 * set when a flick is scheduled. The level is read from the manager in start, so the bot's league
 * has to be set before that.
 */
#include "botmatch/BotShooter.h"

#include <algorithm>
#include <cmath>

#include "botmatch/BotMatchManager.h"
#include "core/ShotMechanics.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::botmatch {

using match::Side;

namespace {
constexpr float kSecondFlickAfter = 2.0f;
constexpr float kAimsForTheCollectibleAbove = 15.0f;  // seconds of regular time left
constexpr float kShortestShot = 300.0f;
}  // namespace

BotShooter* BotShooter::Instance(AppContext& app) { return app.instance<BotShooter>(); }

// Both ends of the range rise by one with each level, so it stays 24 wide: with a multiplier of
// 100, level 1 draws from 86 to 110 and level 5 from 90 to 114.
float BotShooter::minShotStrength(int level, float shotMultiplier) {
    return shotMultiplier - static_cast<float>(15 - level);
}

float BotShooter::maxShotStrength(int level, float shotMultiplier) {
    return shotMultiplier + static_cast<float>(level + 9);
}

// Narrows by 3 a level down to 80: level 1 gives 92, level 5 and above give 80.
int BotShooter::aimHalfWidth(int level) {
    return static_cast<int>(std::floor(std::max(95.0f - 3.0f * level, 80.0f)));
}

// Widens by 2 a level up to 35: level 1 gives 22, level 7 gives 34, level 8 and above give 35.
int BotShooter::keeperBand(int level) { return std::min(2 * level + 20, 35); }

void BotShooter::awake() {
    app().setInstance(this);
    // The delayed calls find their method by these names, so they must match the strings passed to
    // invoke.
    defineOperation("MakeTheShot", [this] { MakeTheShot(); });
    defineOperation("Shoot", [this] { Shoot(); });
    if (auto* manager = BotMatchManager::Instance(app())) {
        match_ = &manager->match();
        match_->subscribe(*this);
    }
}

void BotShooter::onDestroy() {
    // The match is stored inside the manager, so match_ is only followed while the manager is
    // still registered.
    if (match_ && BotMatchManager::Instance(app())) match_->unsubscribe(*this);
    if (app().instance<BotShooter>() == this) app().setInstance<BotShooter>(nullptr);
}

void BotShooter::start() {
    int league = 0;
    if (auto* manager = BotMatchManager::Instance(app()))
        league = manager->bot().league;
    else
        log().warning("The bot shooter has no match manager; playing as league 0");
    level_ = league + 1;
    shotPrepared_ = false;
}

// The turn ends once the coin rests after the bot's last flick.
void BotShooter::update() {
    if (match_) match_->coinRolling(Side::Opponent, deltaTime(), coinSpeed());
}

float BotShooter::coinSpeed() const {
    auto* body = def_.coin ? def_.coin->getComponent<Rigidbody2D>() : nullptr;
    return body ? body->velocity().length() : 0.0f;
}

void BotShooter::turnStarted(Side) { shotPrepared_ = false; }

// Every frame of its turn until a flick is on its way; offline it waits.
void BotShooter::turnFrame(Side shooter) {
    // shotPrepared_ stays set after the coin has left, so no new flick is scheduled from here
    // while it rolls; further flicks of the turn come through flicked.
    if (shooter != Side::Opponent || match_->finished() || shotPrepared_) return;
    if (!core::vars(app()).ConnectedToInternet) return;
    Shoot();
}

void BotShooter::Shoot() {
    const bool moreToCome = match_ && match_->shotsLeft() > 1;
    const float delay = moreToCome ? 1.0f : random().rangeFloat(1.5f, 2.8f);
    invoke("MakeTheShot", delay);
    // Set when the flick is scheduled, not when it is made; otherwise each frame of the delay
    // would schedule another.
    shotPrepared_ = true;
}

void BotShooter::MakeTheShot() {
    if (!def_.coin) {
        log().error("The bot shooter has no coin to shoot");
        return;
    }
    const float multiplier = core::vars(app()).ShotMultiplier;
    // The strength is drawn before the target, and a replay with the same random source depends on
    // that order. It scales the offset from coin to target, so a farther target gets a harder
    // flick.
    strength_ = random().rangeFloat(minShotStrength(level_, multiplier),
                                    maxShotStrength(level_, multiplier));
    const Vec2 target = DecideShotDirection();
    const Vec2 vector = (target - def_.coin->transform().position().xy()) * strength_;
    core::ShotMechanics::flick(*def_.coin, ClampShotVector(vector));
    if (match_) match_->flicked();
}

void BotShooter::flicked(Side shooter, int shotsLeft) {
    if (shooter == Side::Opponent && shotsLeft > 0) invoke("Shoot", kSecondFlickAfter);
}

Vec2 BotShooter::DecideShotDirection() {
    const auto& vars = core::vars(app());
    GameObject* collectible = def_.collectible;
    // The random draw comes last in the condition, so it is spent only when the collectible is a
    // possible target; then it is chosen about half the time.
    if (collectible && collectible->activeSelf() && match_ &&
        match_->gameClock() > kAimsForTheCollectibleAbove && match_->opponentSeesCollectible() &&
        !match_->powerUpThisTurn(Side::Opponent) && random().rangeFloat(0.0f, 100.0f) < 50.0f)
        return collectible->transform().position().xy();

    const float keeperX = def_.keeperTip ? def_.keeperTip->transform().position().x : 0.0f;
    // A frozen keeper more than 0.25 units off centre is answered with the mirrored point: a tip
    // at x = 0.4 gives a target at x = -0.4. Nearer the centre neither side is open enough, and
    // the random aim below is used.
    if (def_.playerIce && def_.playerIce->activeSelf() && std::fabs(keeperX) * 100.0f > 25.0f)
        return {-keeperX, vars.MinY - 0.1f};

    // A random point on the goal line, in hundredths, never within b of the keeper. The app's
    // random source stands in for a generator seeded from the clock, so runs can be replayed.
    const float k = keeperX * 100.0f;
    // At level 1, b is 22 and M is 92. With the keeper at k = 10, a roll of 15 moves to 32 and a
    // roll of 0 moves to -12, while a roll of 50 stays.
    const int b = keeperBand(level_);
    const int M = aimHalfWidth(level_);
    float r = static_cast<float>(random().rangeInt(-M, M));
    if (k <= r && r <= k + b)
        r = k + b;
    else if (k - b <= r && r < k)
        r = k - b;
    // A push can pass the end of the aiming width: k = 80 and a roll of 85 give 102, brought back
    // to 92.
    r = std::clamp(r, static_cast<float>(-M), static_cast<float>(M));
    return {r / 100.0f, vars.MinY - 0.1f};
}

// A floor on the force, not a cap: the coin's speed cap still applies afterwards.
Vec2 BotShooter::ClampShotVector(Vec2 shot) const {
    // Keeps the direction and raises only the length: a target 3 units away at strength 90 gives
    // 270, which becomes 300.
    if (shot.length() < kShortestShot) return shot.normalized() * kShortestShot;
    return shot;
}

}  // namespace tiltaro::botmatch
