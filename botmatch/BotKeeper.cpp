/*
 * Turns the bot's keeper in three ways that share one rotation: delayed tracking steps, a dive and
 * penalty feints. While no dive runs, update refreshes the aim and chooses between tracking and
 * feints; a flick of the player rolls for the dive. Turning is skipped while the keeper is frozen
 * or the connection is down. start reads the bot's league, so the match manager must have drawn
 * the bot by then.
 */
#include "botmatch/BotKeeper.h"

#include <algorithm>

#include "botmatch/BotMatchManager.h"
#include "core/KeeperAim.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::botmatch {

using match::Side;

namespace {
constexpr float kDiveSeconds = 0.5f;
constexpr float kStartAngle = -179.0f;  // down the desk, toward the player
}  // namespace

BotKeeper* BotKeeper::Instance(AppContext& app) { return app.instance<BotKeeper>(); }

float BotKeeper::rotateIntervalFor(float level) {
    if (level <= 1.0f) return 0.2f;
    // Level 2 waits 1 / 10 = 0.1 s and level 7 waits 1 / 20 = 0.05 s, where the lower bound begins
    // to hold.
    return std::max(1.0f / (2.0f * level + 6.0f), 0.05f);
}

float BotKeeper::plungeProbabilityFor(float level) {
    if (level <= 1.0f) return 65.0f;
    // Stronger bots dive less often: level 2 gets 25 + 10 = 35 percent, level 7 about 17.
    return 100.0f / (2.0f * level) + 10.0f;
}

void BotKeeper::awake() {
    app().setInstance(this);
    defineOperation("TurnKeeper", [this] { TurnKeeper(); });
    // Without a manager match_ stays null: no events arrive and update returns before it aims.
    if (auto* manager = BotMatchManager::Instance(app())) {
        match_ = &manager->match();
        match_->subscribe(*this);
    }
}

void BotKeeper::onDestroy() {
    // The manager owns the match and clears its instance when destroyed, so a missing manager
    // means match_ must not be followed.
    if (match_ && BotMatchManager::Instance(app())) match_->unsubscribe(*this);
    if (app().instance<BotKeeper>() == this) app().setInstance<BotKeeper>(nullptr);
}

void BotKeeper::start() {
    rotateTimer_ = 0.0f;
    rotated_ = rotatedRandom_ = isPenalty_ = false;
    plungeFinished_ = true;
    int league = 0;
    if (auto* manager = BotMatchManager::Instance(app()))
        league = manager->bot().league;
    else
        log().warning("The bot keeper has no match manager; playing as league 0");
    const float level = static_cast<float>(league + 1);
    rotateInterval_ = rotateIntervalFor(level);
    plungeProbability_ = plungeProbabilityFor(level);
    keeperPos_ = transform().position();
    transform().setRotation(kStartAngle);
}

bool BotKeeper::frozen() const { return match_ && match_->keeperFrozen(Side::Opponent); }

// The player's counter-attack lies still on its spot, not yet taken.
bool BotKeeper::penaltyLinedUp() const {
    // Follows match_ unchecked; update calls it only after its own null test.
    return match_->powerUpThisTurn(Side::Own) &&
           match_->powerUp(Side::Own) == match::PowerUp::Penalty && coinSpeed() <= 0.1f &&
           !match_->lastFlickMade();
}

void BotKeeper::update() {
    rotateTimer_ += deltaTime();
    if (rotateTimer_ >= rotateInterval_) {
        rotateTimer_ = 0.0f;
        rotated_ = false;
    }
    // The reaction timer above runs on even here, but the aim keeps its last value and no new step
    // is scheduled.
    if (frozen() || !plungeFinished_ || !def_.coin || !match_) return;

    aci_ = core::keeperAim(keeperPos_.xy(), def_.coin->transform().position().xy());
    if (penaltyLinedUp()) {
        isPenalty_ = true;
        if (!rotatedRandom_) startTask(MakeRandomTurns());
        return;
    }
    isPenalty_ = false;
    // Scheduling every frame until one step has run keeps the keeper following the coin with
    // a delay of about the reaction interval.
    if (!rotated_) invoke("TurnKeeper", rotateInterval_);
}

// Hiding the keeper drops its running dive; without this it would never track again.
void BotKeeper::onDisable() { plungeFinished_ = true; }

void BotKeeper::turnFrame(Side shooter) {
    // The flag lasts until the player's next turn, so a lined-up penalty starts one series of
    // feints, not one per frame.
    if (shooter == Side::Opponent) rotatedRandom_ = false;
}

void BotKeeper::flicked(Side shooter, int) {
    if (shooter == Side::Own) RollForPlunge();
}

void BotKeeper::TurnKeeper() {
    if (!frozen() && connected()) {
        // The aim is read when the step runs, not when it was scheduled, so a delayed step turns
        // toward the newest one.
        const float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
        transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci_, maxStep)));
    }
    rotated_ = true;
}

void BotKeeper::RollForPlunge() {
    if (plungeProbability_ > random().rangeFloat(0.0f, 100.0f)) Plunge();
}

void BotKeeper::Plunge() {
    plungeFinished_ = false;
    // Straight down the desk is 180 degrees, so -155 and 155 lean 25 degrees to either side of it.
    // Both angles are drawn whichever side wins.
    const float a = random().rangeFloat(-160.0f, -150.0f);
    const float b = random().rangeFloat(150.0f, 160.0f);
    const float side = random().rangeFloat(0.0f, 100.0f);
    startTask(TurnTowards(side < 50.0f ? a : b));
}

Task BotKeeper::TurnTowards(float turn, bool endsDive) {
    float elapsed = 0.0f;
    while (elapsed < kDiveSeconds) {
        // Time counts even while turning is blocked, so a dive ends after half a second whether or
        // not the keeper could move.
        elapsed += deltaTime();
        if (!frozen() && connected()) {
            const float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
            transform().setRotation(
                wrapAngle(rotateTowards(transform().rotation(), turn, maxStep)));
        }
        co_await nextFrame();
    }
    if (endsDive) plungeFinished_ = true;
}

Task BotKeeper::MakeRandomTurns() {
    rotatedRandom_ = true;
    bool negativeSide = true;
    while (true) {
        const float a = random().rangeFloat(-170.0f, -150.0f);
        const float b = random().rangeFloat(150.0f, 170.0f);
        startTask(TurnTowards(negativeSide ? a : b, false));
        negativeSide = !negativeSide;
        // Tested after a feint has been started, so one more feint can begin once the penalty is
        // over.
        if (!isPenalty_ || (match_ && match_->finished())) co_return;
        co_await seconds(random().rangeFloat(0.25f, 0.5f));
    }
}

bool BotKeeper::connected() const { return core::vars(app()).ConnectedToInternet; }

float BotKeeper::coinSpeed() const {
    // A missing coin or body counts as lying still for penaltyLinedUp.
    if (!def_.coin) return 0.0f;
    auto* body = def_.coin->getComponent<Rigidbody2D>();
    return body ? body->velocity().length() : 0.0f;
}

}  // namespace tiltaro::botmatch
