/*
 * Holds the rules and state of one match and drives it from three sides: advance once per frame,
 * calls that report events such as flicks, hits and goals, and timeUp for delays. A delay is
 * handed to the host with a Timer and a Side, and its effect happens only when timeUp gets that
 * Timer back. Changes are told to the subscribed listeners through publish. The rules switch
 * whether a spent shot clock, a resting coin or full time is decided here or only announced.
 */
#include "match/Match.h"

#include <algorithm>

#include "match/RandomSource.h"

namespace tiltaro::match {

Match::Match(const Rules& rules, Host& host, RandomSource& random)
    : rules_(rules),
      host_(host),
      random_(random),
      meters_{Meter(rules.meterFull), Meter(rules.meterFull)} {
    reset();
}

// Keeps the listener's address, so it must unsubscribe before it is destroyed.
void Match::subscribe(Listener& listener) { listeners_.push_back(&listener); }

void Match::unsubscribe(Listener& listener) { std::erase(listeners_, &listener); }

// Tells the listeners nothing and keeps them subscribed.
void Match::reset() {
    phase_ = Phase::BeforeKickOff;
    overtime_ = ended_ = false;
    shooter_ = Side::Own;
    goals_ = inARow_ = {};
    gameClock_ = rules_.gameTime;
    clockRanOut_ = false;
    shotClock_ = rules_.shootingTime;
    shotClockStopped_ = false;
    shotsLeft_ = 1;
    lastFlickMade_ = grace_ = celebrating_ = hitThisTurn_ = false;
    restWait_ = {};
    conceded_ = Side::Own;
    for (Meter& m : meters_) m.empty();
    waiting_ = thisTurn_ = frozen_ = {};
    rolled_ = triggered_ = {};
    turnPowerUpHandled_ = false;
    collectibleShown_ = opponentSeesCollectible_ = false;
    collectibleTimer_ = 0.0f;
}

// Publishes no turnStarted for the first turn; clearing the flag lets the next advance look for a
// waiting power-up.
void Match::kickOff(Side firstShooter) {
    shooter_ = firstShooter;
    phase_ = Phase::Playing;
    turnPowerUpHandled_ = false;
}

// The order is the frame's: what a step changes, the later ones see.
void Match::advance(float dt) {
    if (!kickedOff()) return;
    advanceCollectible(dt);
    if (rules_.clocks) advanceClocks(dt);
    triggerTurnPowerUp();
    publish([&](Listener& l) { l.turnFrame(shooter_); });
    if (rules_.clocks) endOfRegularTime();
    rollMeters();
}

// The timer counts only while the collectible is hidden. Once the interval has passed, the chance
// is drawn again on every frame until it succeeds, because a failed draw leaves the timer running.
void Match::advanceCollectible(float dt) {
    if (!rules_.spawnsCollectible || !host_.decidesCollectible() || finished() ||
        collectibleShown_)
        return;
    collectibleTimer_ += dt;
    if (collectibleTimer_ < rules_.collectibleInterval) return;
    if (random_.range(0.0f, 100.0f) > rules_.collectibleChance) return;
    const float x = random_.range(-rules_.collectibleHalfWidth, rules_.collectibleHalfWidth);
    const float y = random_.range(-rules_.collectibleHalfHeight, rules_.collectibleHalfHeight);
    showCollectible(x, y);
}

void Match::showCollectible(float x, float y) {
    collectibleShown_ = true;
    collectibleTimer_ = 0.0f;
    publish([&](Listener& l) { l.collectibleShown(x, y); });
    host_.after(rules_.opponentSeesCollectibleAfter, Timer::CollectibleSeen, Side::Opponent);
}

void Match::advanceClocks(float dt) {
    if (!clockRanOut_) gameClock_ -= dt;
    if (!shotClockStopped_) shotClock_ -= dt;
    // Near the end of regular time the shot clock stands still, so a turn is not cut off by it;
    // overtime is exempt.
    if (gameClock_ < rules_.noShotClockBelow && !overtime_) shotClockStopped_ = true;
    if (shotClock_ > 0.0f) return;
    if (!rules_.shotClockEndsTurn) {
        // Nothing here resets the clock, so this is published again each frame until a turn ends
        // or the clock is otherwise refilled.
        publish([&](Listener& l) { l.shotClockRanOut(shooter_); });
        return;
    }
    endTurn();
}

// On the first frame of a turn the shooter's waiting power-up is triggered.
void Match::triggerTurnPowerUp() {
    if (turnPowerUpHandled_) return;
    // Set before the check, so a power-up rolled later in this turn waits for the side's next one.
    turnPowerUpHandled_ = true;
    const int s = index(shooter_);
    if (!waiting_[s] || !rolled_[s]) return;
    // Copied because rolled_ can be replaced before the delay is over; timeUp applies what was
    // triggered.
    triggered_[s] = rolled_[s];
    host_.after(rules_.powerUpDelay, Timer::PowerUp, shooter_);
    thisTurn_[s] = true;
    publish([&](Listener& l) { l.powerUpTriggered(shooter_, *rolled_[s]); });
}

// Checked every frame once the clock is out: an overtime goal ends the match here as well.
void Match::endOfRegularTime() {
    if (gameClock_ > 0.0f) return;
    clockRanOut_ = true;
    gameClock_ = 0.0f;
    if (!rules_.fullTimeDecides) {
        publish([](Listener& l) { l.regularTimeOver(); });
        return;
    }
    // At 2:1 the match finishes; at 1:1 overtime starts, and on later frames startOvertime returns
    // at once while the score stays level.
    if (goals(Side::Own) != goals(Side::Opponent))
        finish();
    else
        startOvertime();
}

// A full meter rolls once and keeps its power-up; a meter below full has none waiting.
void Match::rollMeters() {
    for (Side side : {Side::Own, Side::Opponent}) {
        if (side == Side::Opponent && !rules_.localOpponent) continue;
        const int s = index(side);
        if (!meters_[s].full()) {
            // Once takeEffect has emptied the meter, this clears the way for the next roll.
            waiting_[s] = false;
            continue;
        }
        if (waiting_[s]) continue;
        rolled_[s] = rollPowerUp(random_);
        waiting_[s] = true;
        publish([&](Listener& l) { l.powerUpRolled(side, *rolled_[s]); });
    }
}

void Match::startOvertime() {
    if (overtime_) return;
    overtime_ = true;
    // During a celebration the phase is left alone; timeUp moves it to Overtime when the
    // celebration ends.
    if (phase_ == Phase::Playing) phase_ = Phase::Overtime;
    // The shot clock runs again in overtime, to the end, from the full shot clock.
    shotClockStopped_ = false;
    shotClock_ = rules_.shootingTime;
    publish([](Listener& l) { l.overtimeStarted(); });
}

void Match::finish() {
    phase_ = Phase::Finished;
    shotClockStopped_ = true;
    // Can be reached every frame after full time, so the result is published only once.
    if (ended_) return;
    ended_ = true;
    const bool won = ownWins();
    publish([&](Listener& l) { l.matchFinished(won); });
}

bool Match::shootWarning() const { return !shotClockStopped_ && shotClock_ <= rules_.shootWarning; }

// Only a query: flicked does not repeat these checks, so ask before reporting a flick.
bool Match::mayFlick(Side side) const {
    return kickedOff() && !finished() && side == shooter_ && !celebrating_ && !lastFlickMade_ &&
           host_.connected();
}

void Match::flicked() {
    // Normally 1 becomes 0 and the flick is the last. After a double shot 2 becomes 1, so the shot
    // clock keeps running and a second flick is allowed.
    --shotsLeft_;
    if (shotsLeft_ <= 0) {
        lastFlickMade_ = true;
        shotClockStopped_ = true;
        // The wait for the coin to rest runs from the turn's last flick.
        restWait_[index(shooter_)] = 0.0f;
    }
    const int left = shotsLeft_;
    publish([&](Listener& l) { l.flicked(shooter_, left); });
}

void Match::coinRolling(Side side, float dt, float speed) {
    if (side != shooter_ || !lastFlickMade_) return;
    float& wait = restWait_[index(side)];
    wait += dt;
    // The wait counts from the last flick, not from standstill, so a coin that has not yet picked
    // up speed does not end the turn. With a wait of 1 s, a coin stopping after 0.3 s counts as
    // resting at 1 s.
    if (wait < rules_.turnEndWait || speed > rules_.restSpeed) return;
    wait = 0.0f;
    if (rules_.restEndsTurn) {
        endTurn();
        return;
    }
    // Makes later calls return early, so coinAtRest comes once per last flick.
    lastFlickMade_ = false;
    publish([&](Listener& l) { l.coinAtRest(side); });
}

void Match::endTurn() {
    cancelPowerUps();
    // Goals are refused by goalEntered until TurnGrace is up, so a coin still moving from the old
    // turn cannot score for the new shooter.
    grace_ = true;
    if (rules_.twoSides) shooter_ = other(shooter_);
    lastFlickMade_ = hitThisTurn_ = false;
    shotClock_ = rules_.shootingTime;
    shotClockStopped_ = false;
    turnPowerUpHandled_ = false;
    shotsLeft_ = 1;
    host_.after(rules_.turnChangeGrace, Timer::TurnGrace, shooter_);
    publish([&](Listener& l) { l.turnStarted(shooter_); });
}

void Match::cancelPowerUps() {
    thisTurn_ = frozen_ = {};
    publish([](Listener& l) { l.powerUpsCancelled(); });
}

// A goal counts for the side whose turn it is, whichever goal the coin entered.
bool Match::goalEntered() {
    if (!kickedOff() || finished() || grace_ || celebrating_ || !host_.connected()) return false;
    goalReported(true);
    return true;
}

// Does none of goalEntered's checks. With counts false the celebration runs, but score, streaks
// and meter stay unchanged and overtime goes on.
void Match::goalReported(bool counts) {
    const Side scorer = shooter_;
    celebrating_ = true;
    conceded_ = other(scorer);
    if (phase_ != Phase::Finished) phase_ = Phase::GoalCelebration;
    if (counts) {
        ++goals_[index(scorer)];
        ++inARow_[index(scorer)];
        inARow_[index(other(scorer))] = 0;
        creditMeter(scorer, rules_.goalPoints);
    }
    host_.after(rules_.goalCelebration, Timer::GoalCelebration, other(scorer));
    // In overtime the next goal wins.
    if (overtime_ && counts) finish();
    // For a winning overtime goal, matchFinished has already been published by this point.
    publish([&](Listener& l) { l.goalScored(scorer); });
}

// The credit is delayed so that a goal following the hit can cancel it in creditHit.
void Match::defenderHit(Hit hit) {
    if (hitThisTurn_) return;
    hitThisTurn_ = true;
    lastHit_ = hit;
    host_.after(rules_.hitCreditDelay, Timer::HitCredit, other(shooter_));
    publish([&](Listener& l) { l.defenderHit(hit); });
}

// A goal scored since the hit takes the credit's place.
void Match::creditHit() {
    if (celebrating_) return;
    creditMeter(other(shooter_),
                lastHit_ == Hit::Keeper ? rules_.keeperPoints : rules_.fingerPoints);
}

void Match::collectibleTaken() {
    fillMeter(shooter_);
    hideCollectible();
    publish([&](Listener& l) { l.collectibleTaken(shooter_); });
}

void Match::hideCollectible() {
    collectibleShown_ = opponentSeesCollectible_ = false;
    collectibleTimer_ = 0.0f;
}

void Match::timeUp(Timer timer, Side side) {
    switch (timer) {
        case Timer::TurnGrace: grace_ = false; break;
        case Timer::GoalCelebration:
            celebrating_ = false;
            // A finished match stays finished when its last celebration ends.
            if (phase_ == Phase::GoalCelebration)
                phase_ = overtime_ ? Phase::Overtime : Phase::Playing;
            publish([&](Listener& l) { l.celebrationOver(conceded_); });
            break;
        case Timer::HitCredit: creditHit(); break;
        case Timer::PowerUp:
            // Empty after a reset, so a timer left from before does nothing.
            if (const auto p = triggered_[index(side)]) takeEffect(side, *p);
            break;
        case Timer::CollectibleSeen: opponentSeesCollectible_ = true; break;
    }
}

void Match::takeEffect(Side side, PowerUp powerUp) {
    if (powerUp == PowerUp::DoubleShot && side == shooter_) shotsLeft_ = 2;
    if (powerUp == PowerUp::FreezeKeeper) frozen_[index(other(side))] = true;
    // Spends the power-up: the next rollMeters sees a meter below full and drops the waiting mark.
    emptyMeter(side);
    publish([&](Listener& l) { l.powerUpTookEffect(side, powerUp); });
}

// Records a power-up decided elsewhere, without a roll, a delay or a notice to listeners.
void Match::powerUpAnnounced(Side side, PowerUp powerUp) {
    rolled_[index(side)] = powerUp;
    thisTurn_[index(side)] = true;
}

void Match::creditMeter(Side side, float points) {
    if (!meters_[index(side)].credit(points)) return;
    const float v = meters_[index(side)].value();
    publish([&](Listener& l) { l.meterChanged(side, v); });
}

void Match::fillMeter(Side side) {
    if (!meters_[index(side)].fill()) return;
    const float v = meters_[index(side)].value();
    publish([&](Listener& l) { l.meterChanged(side, v); });
}

// Publishes even if the meter was already empty, unlike creditMeter and fillMeter, which stay
// silent when the meter reports false.
void Match::emptyMeter(Side side) {
    meters_[index(side)].empty();
    publish([&](Listener& l) { l.meterChanged(side, 0.0f); });
}

}  // namespace tiltaro::match
