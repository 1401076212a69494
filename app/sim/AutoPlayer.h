// An automatic player for the headless runner and tests: plays the player's side of the bot match,
// or one phone's side of an online match, through the pointer, as a person would. It shoots in the
// player's turns (press on the coin, drag, let go) and moves the finger the keeper follows in the
// opponent's turns (online, a finger held on the screen). Skill 0..1: a stronger player
// picks the open side of the bot's keeper and judges the drag better, and tracks the coin sooner.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
class GameObject;
}  // namespace tiltaro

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
    // What the player sees of the match this frame.
    struct Reading {
        GameObject* coin;
        bool shooting;  // the own turn
        bool busy;      // a shot or a goal under way, or no match running
        bool over;
        GameObject* opponentKeeper;
        float goalY;  // just past the opponent's goal line
        bool holdToKeep;
    };

    std::optional<Reading> read() const;
    void shoot(const Reading& match);
    void keep(const Reading& match);
    void release();
    Vec2 toScreen(Vec2 world) const;
    Vec2 chooseDragPoint(const Reading& match, Vec2 coin);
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
    bool holding_ = false;
    int shots_ = 0;
};

}  // namespace tiltaro::app
