/*
 * Copies seven tuning values over a default-built rule set, leaving any other field at its
 * default, and forwards the model's random draws to the app's Random, so both draw from one
 * source.
 */
#include "core/MatchRules.h"

#include "core/Vars.h"
#include "platform/engine/Random.h"

namespace tiltaro::core {

match::Rules matchRules(const Vars& v) {
    match::Rules r;
    r.gameTime = v.GameTime;
    r.shootingTime = v.ShootingTime;
    r.collectibleInterval = v.CollectibleAppearInterval;
    r.restSpeed = v.MinimumCoinVelocityBeforeEndTurn;
    r.goalPoints = v.GoalInPowerup;
    r.fingerPoints = v.HitFingerPowerup;
    r.keeperPoints = v.HitKeeperPowerup;
    return r;
}

float MatchRandom::range(float a, float b) { return random_.rangeFloat(a, b); }

int MatchRandom::integer(int a, int b) { return random_.rangeInt(a, b); }

}  // namespace tiltaro::core
