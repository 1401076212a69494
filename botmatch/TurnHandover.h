// The change of turn in the bot match, the one routine behind both sides' EndTurn: the turn's
// shot state is cleared, the shot clock is reset and runs again, the next turn's power-up may
// apply, the coin goes to the next shooter, and goals stay off for the 0.1 s grace after it.
#pragma once

#include "core/MatchState.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::botmatch {

inline constexpr float kTurnChangeGrace = 0.1f;

void handOverTurn(AppContext& app, core::Side nextShooter);

}  // namespace tiltaro::botmatch
