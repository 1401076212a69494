// The tuned values every match rule reads, in one table. The defaults are the game's; the modes
// copy the process-wide tuning values over them, and the tutorial keeps its own.
#pragma once

#include <cmath>

namespace tiltaro::match {

struct Rules {
    // --- clocks (seconds) -------------------------------------------------------------------
    bool clocks = true;             // the tutorial has none
    float gameTime = 110.0f;        // regular time
    float shootingTime = 8.0f;      // a turn's shot clock
    float noShotClockBelow = 8.0f;  // the last seconds of regular time have no shot clock
    float shootWarning = 3.0f;      // from here the shooter is told to shoot
    // The shot clock running out ends the turn here; where one phone decides it for both, the
    // model only reports it.
    bool shotClockEndsTurn = true;
    // Regular time decides the match here; where the phones settle it together, the model only
    // reports that regular time is over.
    bool fullTimeDecides = true;

    // --- the turn ---------------------------------------------------------------------------
    bool twoSides = true;  // the tutorial has only the own side
    // The opponent's meter rolls and its power-ups take effect here (the bot's); an online
    // phone keeps only its own meter and shows the other phone's reports.
    bool localOpponent = true;
    float turnEndWait = 3.0f;  // the turn ends no sooner after its last flick ...
    float restSpeed = 0.1f;    // ... and only with the coin at or below this speed
    // The coin at rest ends the turn here; where the shooter's phone tells both phones, the model
    // only reports it.
    bool restEndsTurn = true;
    float turnChangeGrace = 0.1f;  // no goal counts this long after a change of turn
    float goalCelebration = 1.8f;  // then the coin goes back on the conceding side's spot
    float hitCreditDelay = 0.3f;   // a hit on the defender is credited this much later
    float powerUpDelay = 0.3f;     // into the shooter's turn, its power-up takes effect

    // --- spots on the desk: distances from its centre line (world units) ---------------------
    float restartSpot = 3.0f;          // the conceding side restarts this far in front of its goal
    float penaltySpot = 1.8f;          // the own counter-attack: this far toward the other goal
    float opponentPenaltySpot = 2.1f;  // the bot's counter-attack, toward the player's goal

    // --- the power-up meters (points) -------------------------------------------------------
    float meterFull = 100.0f;
    float goalPoints = 30.0f;    // the scorer's
    float fingerPoints = 20.0f;  // the defender's finger was struck
    float keeperPoints = 25.0f;  // the defender's keeper was struck

    // --- the collectible --------------------------------------------------------------------
    bool spawnsCollectible = true;       // where one phone shows it for both, only that one
    float collectibleInterval = 25.0f;   // hidden this long, then rolled for every frame
    float collectibleChance = 33.0f;     // a float in [0, 100] at most this shows it
    float collectibleHalfWidth = 2.0f;   // it shows at x in [-2, 2]
    float collectibleHalfHeight = 2.3f;  // and y in [-2.3, 2.3]
    float opponentSeesCollectibleAfter = 1.0f;

    // --- the rating a win earns -------------------------------------------------------------
    float ratingShare = 5.0f;      // a win earns the opponent's lead over the winner / this
    float leastRatingGain = 5.0f;  // and never less

    // Whole points a win over an opponent rated `opponent` earns a player rated `own`.
    float ratingGain(float opponent, float own) const {
        const float gain = (opponent - own) / ratingShare;
        return std::floor(gain < leastRatingGain ? leastRatingGain : gain);
    }
};

}  // namespace tiltaro::match
