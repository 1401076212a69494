#include "app/sim/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/kit/DeskLayout.h"
#include "botmatch/BotMatchManager.h"
#include "core/Vars.h"
#include "online/DeskEnds.h"
#include "online/OnlineMatchManager.h"
#include "online/OnlineShotController.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace tiltaro::app {

namespace {

constexpr float kAtRest = 0.1f;
constexpr float kKeeperLength = 1.25f;

}  // namespace

// The bot match, or either side of an online match: the opponent's keeper and goal are at the
// top for the bot match's player and the online first player, at the bottom for the second.
std::optional<AutoPlayer::Reading> AutoPlayer::read() const {
    if (auto* manager = botmatch::BotMatchManager::Instance(app_)) {
        const match::Match& m = manager->match();
        GameObject* coin = app_.findWithTag("coin");
        if (!coin) return std::nullopt;
        return Reading{
            coin,         m.shooter() == match::Side::Own, m.lastFlickMade() || m.celebrating(),
            m.finished(), app_.find("OppoKeeper"),         desk::kBotGoalLine + 0.3f,
            false};
    }
    auto* shot = online::OnlineShotController::Instance(app_);
    auto* manager = online::OnlineMatchManager::Instance(app_);
    if (shot && manager) {
        const match::Match& m = manager->match();
        const bool top = online::ownEnd(app_) == online::DeskEnd::Top;
        return Reading{&shot->gameObject(),
                       m.shooter() == match::Side::Own,
                       m.lastFlickMade() || m.celebrating() || !manager->matchIsOn(),
                       manager->finished(),
                       app_.find(top ? "PlayerKeeper" : "OppoKeeper"),
                       top ? desk::kPlayerGoalLine - 0.3f : desk::kBotGoalLine + 0.3f,
                       true};
    }
    return std::nullopt;
}

AutoPlayer::AutoPlayer(AppContext& app, AutoPlayerSkill skill, uint64_t seed)
    : app_(app), skill_(skill), rng_(seed) {
    skill_.shooter = std::clamp(skill_.shooter, 0.0f, 1.0f);
    skill_.keeper = std::clamp(skill_.keeper, 0.0f, 1.0f);
}

Vec2 AutoPlayer::toScreen(Vec2 world) const {
    Camera* camera = app_.mainCamera();
    return camera ? camera->worldToScreenPoint(world) : Vec2{};
}

void AutoPlayer::beforeFrame() {
    app_.input().beginFrame();
    const auto match = read();
    if (!match || match->over) {
        if (holding_) release();
        return;
    }
    if (!match->shooting) {
        phase_ = Phase::Idle;
        keep(*match);
    } else {
        if (holding_) {
            release();
            return;
        }
        shoot(*match);
    }
}

void AutoPlayer::release() {
    app_.input().pointerUp(toScreen(keeperTarget_));
    holding_ = false;
}

// Where to let go: the drag runs from the coin toward the chosen point on the bot's goal line,
// long enough for the coin to carry there.
Vec2 AutoPlayer::chooseDragPoint(const Reading& match, Vec2 coin) {
    const float s = skill_.shooter;
    float keeperTipX = 0.0f;
    if (GameObject* k = match.opponentKeeper) {
        const float rot = k->transform().rotation();
        keeperTipX = k->transform().position().x - std::sin(rot * kDegToRad) * kKeeperLength;
    }
    // Everyone picks the side the keeper leaves open and aims inside the post; the aim scatters,
    // a weak player's most.
    const float side = std::fabs(keeperTipX) > 0.05f ? (keeperTipX > 0.0f ? -1.0f : 1.0f)
                                                     : (uniform(0, 1) < 0.5f ? -1.0f : 1.0f);
    const float scatter = std::normal_distribution<float>(0.0f, 0.1f + 0.45f * (1.0f - s))(rng_);
    const float targetX = std::clamp(side * uniform(0.3f, 0.65f) + scatter, -1.2f, 1.2f);
    const Vec2 target{targetX, match.goalY};

    const Vec2 toGoal = target - coin;
    // Power: a skilled player flicks hard, a weak one is often too soft to beat the keeper.
    const auto& v = core::vars(app_);
    const float power =
        std::clamp(uniform(0.8f, 1.05f) - (1.0f - s) * uniform(0.0f, 0.5f), 0.3f, 1.0f);
    const float speed = power * v.MaxShotVelocity;
    const float force = speed * desk::kCoinMass / app_.time().fixedDeltaTime;
    const float dragLength = force / v.ShotMultiplier;
    Vec2 drag = coin + toGoal.normalized() * dragLength;
    drag.x = std::clamp(drag.x, -3.9f, 3.9f);
    drag.y = std::clamp(drag.y, -6.6f, 7.4f);
    return drag;
}

void AutoPlayer::shoot(const Reading& match) {
    GameObject& coinObject = *match.coin;
    auto* body = coinObject.getComponent<Rigidbody2D>();
    const Vec2 coin = coinObject.transform().position().xy();
    const bool resting = !body || body->velocity().length() <= kAtRest;
    Input& in = app_.input();
    const float dt = app_.time().fixedDeltaTime;

    switch (phase_) {
        case Phase::Idle:
            if (match.busy || !resting) return;
            phase_ = Phase::Thinking;
            // Slower players think longer; nobody waits past the shot clock's warning for long.
            wait_ = uniform(0.4f, 1.0f) + (1.0f - skill_.shooter) * uniform(0.0f, 2.5f);
            return;
        case Phase::Thinking:
            if (match.busy) {
                phase_ = Phase::Idle;
                return;
            }
            wait_ -= dt;
            if (wait_ > 0.0f || !resting) return;
            pressAt_ = coin;
            dragTo_ = chooseDragPoint(match, coin);
            dragFrames_ = 8 + static_cast<int>(uniform(0.0f, 8.0f));
            dragFrame_ = 0;
            in.pointerDown(toScreen(pressAt_));
            phase_ = Phase::Dragging;
            return;
        case Phase::Dragging: {
            ++dragFrame_;
            const float t =
                std::min(1.0f, static_cast<float>(dragFrame_) / static_cast<float>(dragFrames_));
            const Vec2 p = pressAt_ + (dragTo_ - pressAt_) * t;
            if (dragFrame_ > dragFrames_) {
                in.pointerUp(toScreen(dragTo_));
                ++shots_;
                phase_ = Phase::Released;
            } else {
                in.pointerMove(toScreen(p));
            }
            return;
        }
        case Phase::Released:
            // A double shot leaves the turn open: shoot again once the coin has settled a little.
            if (match.busy) return;
            phase_ = Phase::Idle;
            return;
    }
}

// The keeper finger follows the coin; a skilled keeper reads where it is heading and reacts
// sooner, a weak one late and off by a little.
void AutoPlayer::keep(const Reading& match) {
    GameObject& coinObject = *match.coin;
    auto* body = coinObject.getComponent<Rigidbody2D>();
    const Vec2 coin = coinObject.transform().position().xy();
    const Vec2 vel = body ? body->velocity() : Vec2{};
    const float s = skill_.keeper;
    keeperLag_ -= app_.time().fixedDeltaTime;
    if (keeperLag_ <= 0.0f) {
        // A person's finger follows what the eye saw a moment ago, a skilled one sooner and a
        // little ahead of the coin.
        keeperLag_ = 0.22f + (1.0f - s) * 0.35f;
        Vec2 aim = coin + vel * (0.15f * s);
        aim.x += (1.0f - s) * uniform(-0.6f, 0.6f);
        keeperTarget_ = aim;
    }
    // Over the desk, where the keeper takes the finger as its target.
    Vec2 p{std::clamp(keeperTarget_.x, -2.6f, 2.6f), std::clamp(keeperTarget_.y, -4.4f, 4.4f)};
    // Online the keeper follows a finger on the screen; a mouse over the bot match's desk is
    // enough.
    if (match.holdToKeep && !holding_) {
        app_.input().pointerDown(toScreen(p));
        holding_ = true;
    } else {
        app_.input().pointerMove(toScreen(p));
    }
}

}  // namespace tiltaro::app
