// An automatic player for the headless runner and tests: plays the player's side of the bot match
// through the pointer, as a person would. It shoots in the player's turns (press on the coin, drag,
// let go) and moves the finger the keeper follows in the bot's turns. Skill 0..1: a stronger player
// picks the open side of the bot's keeper and judges the drag better, and tracks the coin sooner.
#pragma once

#include <cstdint>
#include <random>

#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

struct AutoPlayerSkill {
    float shooter = 0.5f;
    float keeper = 0.5f;
};

class AutoPlayer {
public:
    AutoPlayer(AppContext& app, AutoPlayerSkill skill, uint64_t seed);

    // Feeds this frame's pointer events; call before every AppContext::tick.
    void beforeFrame();

    int shotsTaken() const { return shots_; }

private:
    enum class Phase { Idle, Thinking, Dragging, Released };

    void shoot();
    void keep();
    Vec2 toScreen(Vec2 world) const;
    Vec2 chooseDragPoint(Vec2 coin);
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    AppContext& app_;
    AutoPlayerSkill skill_;
    std::mt19937_64 rng_;
    Phase phase_ = Phase::Idle;
    float wait_ = 0.0f;
    int dragFrame_ = 0;
    int dragFrames_ = 0;
    Vec2 pressAt_{};
    Vec2 dragTo_{};
    Vec2 keeperTarget_{};
    float keeperLag_ = 0.0f;
    int shots_ = 0;
};

}  // namespace tiltaro::app
