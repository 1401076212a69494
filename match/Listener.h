// What the match model tells the views and mode adapters that subscribe to it. Every hook runs
// inside the model's call that caused it, after the model's state has changed.
#pragma once

#include "match/PowerUp.h"
#include "match/Side.h"

namespace tiltaro::match {

// The defender struck by the coin: a finger of its hand, or its keeper.
enum class Hit { Finger, Keeper };

class Listener {
public:
    virtual ~Listener() = default;

    // A new turn: `shooter` shoots, the other side defends.
    virtual void turnStarted(Side /*shooter*/) {}
    // Every frame of a turn, after the clocks: the moment a side that shoots on its own acts.
    virtual void turnFrame(Side /*shooter*/) {}
    // The shooter flicked; `shotsLeft` more flicks this turn (0 or less: none).
    virtual void flicked(Side /*shooter*/, int /*shotsLeft*/) {}
    virtual void goalScored(Side /*scorer*/) {}
    // The goal's celebration is over: the coin goes on the spot of the side that conceded.
    virtual void celebrationOver(Side /*conceded*/) {}
    // The first hit on the defender this turn.
    virtual void defenderHit(Hit /*hit*/) {}
    virtual void meterChanged(Side /*side*/, float /*value*/) {}
    // A full meter rolled the power-up it keeps until its side's next turn.
    virtual void powerUpRolled(Side /*side*/, PowerUp /*powerUp*/) {}
    // The shooter's turn starts with its rolled power-up; it takes effect shortly.
    virtual void powerUpTriggered(Side /*side*/, PowerUp /*powerUp*/) {}
    virtual void powerUpTookEffect(Side /*side*/, PowerUp /*powerUp*/) {}
    // Every effect of the turn's power-ups ends: both keepers thaw, the double shot is over.
    virtual void powerUpsCancelled() {}
    virtual void collectibleShown(float /*x*/, float /*y*/) {}
    virtual void collectibleTaken(Side /*by*/) {}
    // Where the model does not decide them itself: the coin came to rest after the shooter's last
    // flick, the shot clock ran out, regular time is over.
    virtual void coinAtRest(Side /*shooter*/) {}
    virtual void shotClockRanOut(Side /*shooter*/) {}
    virtual void regularTimeOver() {}
    virtual void overtimeStarted() {}
    virtual void matchFinished(bool /*ownWin*/) {}
};

}  // namespace tiltaro::match
