// One match as plain data and rules, with no engine, screen or network in it: the phase, the
// match clock and the shot clock, whose turn it is, the score, overtime and its golden goal, both
// power-up meters with their rolls and effects, the collectible. Events come in as calls (a flick,
// the coin at rest, a goal, a hit on the defender, the collectible taken, time passed); what
// follows goes out to the subscribed listeners. Delays the rules name (the grace after a change of
// turn, the goal's celebration, ...) are timed by the host, which calls timeUp() when they are due.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "match/Listener.h"
#include "match/Meter.h"
#include "match/PowerUp.h"
#include "match/Rules.h"
#include "match/Side.h"

namespace tiltaro::match {

class RandomSource;

enum class Phase { BeforeKickOff, Playing, GoalCelebration, Overtime, Finished };

// The delays a host times for the model.
enum class Timer {
    TurnGrace,        // goals count again after a change of turn
    GoalCelebration,  // the coin goes back after a goal
    HitCredit,        // the defender's meter takes the turn's first hit
    PowerUp,          // the shooter's power-up takes effect
    CollectibleSeen,  // the opponent may aim at the collectible
};

class Host {
public:
    virtual ~Host() = default;
    // Calls Match::timeUp(timer, side) `seconds` of game time from now; never cancelled. Only
    // the power-up's timer needs its side back; the others may come back with any.
    virtual void after(float seconds, Timer timer, Side side) = 0;
    // Without a connection no flick starts and no goal counts.
    virtual bool connected() const = 0;
    // This phone draws the collectible (online only the master client does).
    virtual bool decidesCollectible() const { return true; }
};

class Match {
public:
    Match(const Rules& rules, Host& host, RandomSource& random);

    void subscribe(Listener& listener);
    void unsubscribe(Listener& listener);
    const Rules& rules() const { return rules_; }

    // --- events in ----------------------------------------------------------------------------
    // The match starts; `firstShooter` has the first turn.
    void kickOff(Side firstShooter);
    // A frame of `dt` seconds: the collectible, both clocks, the shot clock running out, the
    // turn's power-up, the end of regular time, the meters' rolls.
    void advance(float dt);
    // The shooter flicked the coin.
    void flicked();
    // The coin's speed this frame as the shooting side `side` watches it: the turn ends once the
    // last flick is long enough past and the coin has come to rest.
    void coinRolling(Side side, float dt, float speed);
    // The coin entered a goal: a goal for the shooter, whichever goal it is. False when it counts
    // nothing (a goal being celebrated, the grace after a change of turn, no connection, the
    // match not running).
    bool goalEntered();
    // A goal another phone reported: the celebration, and, where `counts` (this phone's shooter's
    // goal, counted here), the goal for the shooter. In overtime a counted goal ends the match.
    void goalReported(bool counts);
    // The coin struck the defender's finger or keeper.
    void defenderHit(Hit hit);
    // The coin passed through the collectible: the shooter's meter fills.
    void collectibleTaken();
    // Gone from the desk, taken on another phone: the wait for the next one starts.
    void hideCollectible();
    void timeUp(Timer timer, Side side);
    // The shooter's turn ends now, and with it the effects of the turn's power-ups.
    void endTurn();
    // Ends the match: the final whistle, however it came; safe to call again.
    void finish();
    void startOvertime();

    // --- what another phone decides, applied here ---------------------------------------------
    void setGameClock(float seconds) { gameClock_ = seconds; }
    void setGoals(Side side, int goals) { goals_[index(side)] = goals; }
    void setMeter(Side side, float value) { meters_[index(side)].set(value); }
    void setShooter(Side shooter) { shooter_ = shooter; }
    void stopShotClock() { shotClockStopped_ = true; }
    void startShotClock() { shotClockStopped_ = false; }
    void resetShotClock() { shotClock_ = rules_.shootingTime; }
    // The collectible shows at (x, y): drawn here, or where another phone drew it.
    void showCollectible(float x, float y);
    // A power-up's effect begins: the double shot's second flick, the frozen keeper, the
    // counter-attack; the side's meter empties.
    void takeEffect(Side side, PowerUp powerUp);
    // The side's power-up of this turn, as the phone that rolled it tells.
    void powerUpAnnounced(Side side, PowerUp powerUp);
    // Back to before the kick-off: the same match starts over (a rematch, a new opponent).
    void reset();

    // --- state out ----------------------------------------------------------------------------
    Phase phase() const { return phase_; }
    bool kickedOff() const { return phase_ != Phase::BeforeKickOff; }
    bool finished() const { return phase_ == Phase::Finished; }
    bool overtime() const { return overtime_; }
    Side shooter() const { return shooter_; }
    int goals(Side side) const { return goals_[index(side)]; }
    // Goals in a row: a side's goals since the other side last scored.
    int goalsInARow(Side side) const { return inARow_[index(side)]; }
    bool ownWins() const { return goals(Side::Own) > goals(Side::Opponent); }

    float gameClock() const { return gameClock_; }
    bool gameClockRanOut() const { return clockRanOut_; }
    float shotClock() const { return shotClock_; }
    bool shotClockStopped() const { return shotClockStopped_; }
    // The shooter should shoot now: the running shot clock is nearly out.
    bool shootWarning() const;

    // A flick may start: the shooter's turn, its flicks not all made, no goal being celebrated.
    bool mayFlick(Side side) const;
    int shotsLeft() const { return shotsLeft_; }
    // The turn's last flick is made; the turn ends once the coin rests.
    bool lastFlickMade() const { return lastFlickMade_; }
    bool inGrace() const { return grace_; }
    // The defender struck this turn, once it was (only the first hit of a turn counts).
    std::optional<Hit> hitThisTurn() const {
        return hitThisTurn_ ? std::optional<Hit>(lastHit_) : std::nullopt;
    }
    // A goal is being celebrated: the coin is not back on its spot yet.
    bool celebrating() const { return celebrating_; }

    const Meter& meter(Side side) const { return meters_[index(side)]; }
    // The rolled power-up a full meter keeps for its side's next turn.
    bool powerUpWaiting(Side side) const { return waiting_[index(side)]; }
    // The side's last rolled power-up; kept after it was used.
    std::optional<PowerUp> powerUp(Side side) const { return rolled_[index(side)]; }
    // The side's power-up was triggered in the current turn.
    bool powerUpThisTurn(Side side) const { return thisTurn_[index(side)]; }
    bool keeperFrozen(Side side) const { return frozen_[index(side)]; }

    bool collectibleShown() const { return collectibleShown_; }
    bool opponentSeesCollectible() const { return opponentSeesCollectible_; }

private:
    template <class F>
    void publish(F&& f) {
        for (Listener* l : std::vector<Listener*>(listeners_)) f(*l);
    }
    void advanceCollectible(float dt);
    void advanceClocks(float dt);
    void triggerTurnPowerUp();
    void endOfRegularTime();
    void rollMeters();
    void creditMeter(Side side, float points);
    void fillMeter(Side side);
    void emptyMeter(Side side);
    void cancelPowerUps();
    void creditHit();

    Rules rules_;
    Host& host_;
    RandomSource& random_;
    std::vector<Listener*> listeners_;

    Phase phase_ = Phase::BeforeKickOff;
    bool overtime_ = false;
    bool ended_ = false;
    Side shooter_ = Side::Own;
    std::array<int, 2> goals_{};
    std::array<int, 2> inARow_{};

    float gameClock_ = 0.0f;
    bool clockRanOut_ = false;
    float shotClock_ = 0.0f;
    bool shotClockStopped_ = false;

    int shotsLeft_ = 1;
    bool lastFlickMade_ = false;
    std::array<float, 2> restWait_{};
    bool grace_ = false;
    bool celebrating_ = false;
    Side conceded_ = Side::Own;
    bool hitThisTurn_ = false;
    Hit lastHit_ = Hit::Finger;

    std::array<Meter, 2> meters_;
    std::array<bool, 2> waiting_{};
    std::array<std::optional<PowerUp>, 2> rolled_{};
    std::array<bool, 2> thisTurn_{};
    std::array<std::optional<PowerUp>, 2> triggered_{};
    bool turnPowerUpHandled_ = false;
    std::array<bool, 2> frozen_{};

    bool collectibleShown_ = false;
    float collectibleTimer_ = 0.0f;
    bool opponentSeesCollectible_ = false;
};

}  // namespace tiltaro::match
