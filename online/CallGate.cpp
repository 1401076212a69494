#include "online/CallGate.h"

#include <string>

#include "online/OnlineFocusCheck.h"
#include "online/OnlineMatchManager.h"
#include "online/OnlineShotController.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::online {

namespace {

using match::Phase;

constexpr Phases kBefore = phase(Phase::BeforeKickOff);
constexpr Phases kPlay = phase(Phase::Playing);
constexpr Phases kGoal = phase(Phase::GoalCelebration);
constexpr Phases kOvertime = phase(Phase::Overtime);
constexpr Phases kOver = phase(Phase::Finished);
// While the coin is in play: a goal's celebration and overtime included.
constexpr Phases kInPlay = kPlay | kGoal | kOvertime;
constexpr Phases kUnfinished = kBefore | kInPlay;

// Every call of the catalogue: who may send it and when. Turns, clocks and the score move only
// from the phone that owns them: the master client (the match clock, the collectible, the turn
// when the shot clock runs out), the coin's owner (its shot's end, goal and corrections), the
// shooter (its flick and power-up). Values are checked where they are used.
constexpr Admission kTable[] = {
    // The match manager's: names, classroom, clocks, score, collectible, rematch.
    {"SetOpponentName", Opponent, kUnfinished},
    {"ChangeDeskColor", Master, kUnfinished},
    {"CorrectTime", Master, kPlay | kGoal},
    {"StartShotClock", kAnyone, kInPlay},
    {"_StopShotClock", CoinOwner, kInPlay},
    {"ResetShotClock", Master | CoinOwner, kInPlay},
    {"ResetClockAfterFirstShot", kNobody, kAnyPhase},
    // A score never falls and rises only by the goal the coin's owner reported (the handler).
    {"SetOpponentScore", Opponent, kInPlay | kOver},
    {"TimeIsUp", Opponent, kPlay | kGoal},
    {"ActivateCollectible", Master, kInPlay},
    {"ActivateRematch", Opponent, kOver},
    {"StartRematch", kAnyone, kOver},
    {"RematchDeclined", kAnyone, kOver},
    {"SetOpponentAdClosed", Opponent, kOver},
    // Both phones send it: the second finds the next match under way.
    {"StartTheRematch", kAnyone, kOver | kBefore | kPlay | kGoal},
    // The coin's: shots, turns, corrections, goals, the collectible, power-ups.
    {"ShootTheBall", Shooter, kPlay | kOvertime},
    {"SwitchTurns", CoinOwner | Master, kInPlay},
    {"CorrectCoinPosition", CoinOwner, kInPlay | kOver},
    {"CorrectCoinRotation", CoinOwner, kInPlay | kOver},
    {"CorrectCoinVelocity", CoinOwner, kInPlay | kOver},
    {"GoalIn", CoinOwner, kInPlay},
    {"Vibrator", kAnyone, kAnyPhase},
    {"HideCollectible", CoinOwner, kInPlay},
    {"PlayCollectibleSound", CoinOwner, kInPlay},
    {"PlayPowerupSound", Shooter, kInPlay},
    {"ActivatePowerupText", Shooter, kInPlay},
    {"ShowFreezer", Shooter, kInPlay},
    {"HideFreezer", kAnyone, kAnyPhase},
    {"RepositionCoinForPenalty", Shooter, kInPlay},
    // The meters', the keepers' (each keeper takes only its own goal's defender), the hands'.
    {"SetOpponentPowerUpValue", Opponent, kAnyPhase},
    {"TurnFinger", kAnyone, kUnfinished},
    {"Freeze", Shooter, kInPlay},
    {"Unfreeze", kAnyone, kAnyPhase},
    {"ShowMySkin", Opponent, kAnyPhase},
    // Emojis and absences.
    {"SendEmoji1", Opponent, kAnyPhase},
    {"SendEmoji2", Opponent, kAnyPhase},
    {"SendEmoji3", Opponent, kAnyPhase},
    {"SendEmoji4", Opponent, kAnyPhase},
    {"SendEmoji5", Opponent, kAnyPhase},
    {"SendEmoji6", Opponent, kAnyPhase},
    {"SendEmoji7", Opponent, kAnyPhase},
    {"SendEmoji8", Opponent, kAnyPhase},
    {"StartCountDown", Opponent, kAnyPhase},
    {"StopCountdown", Opponent, kAnyPhase},
    // The room service relays it only once this phone has been away for the whole countdown.
    {"KickMe", Opponent, kAnyPhase},
};

bool plays(AppContext& app, Role role, const RpcInfo& info) {
    const INetwork* net = app.hasNetwork() ? &app.network() : nullptr;
    const int local = net ? net->localNumber() : 0;
    const bool self = info.senderNumber == local;
    const auto* manager = OnlineMatchManager::Instance(app);
    const bool ownTurn = manager && manager->match().shooter() == match::Side::Own;
    switch (role) {
        case Self: return self;
        case Opponent: return !self && info.sender;
        case Master: return info.sender && info.sender->isMasterClient;
        case CoinOwner: {
            auto* coin = OnlineShotController::Instance(app);
            const NetworkView* view =
                coin ? coin->gameObject().getComponent<NetworkView>() : nullptr;
            return view && view->ownerNumber() == info.senderNumber;
        }
        case Shooter: return manager && ownTurn == self;
        case Defender: return manager && ownTurn != self;
    }
    return false;
}

bool sentByOneOf(AppContext& app, Roles roles, const RpcInfo& info) {
    for (Role role : {Self, Opponent, Master, CoinOwner, Shooter, Defender})
        if ((roles & role) && plays(app, role, info)) return true;
    return false;
}

}  // namespace

const Admission* CallGate::rowOf(std::string_view call) {
    for (const Admission& row : kTable)
        if (row.call == call) return &row;
    return nullptr;
}

std::span<const Admission> CallGate::table() { return kTable; }

bool CallGate::admits(AppContext& app, std::string_view call, const RpcInfo& info) {
    const Admission* row = rowOf(call);
    if (!row) {
        app.log().error("Call " + std::string(call) + " is not in the catalogue; dropped.");
        return false;
    }
    if (!sentByOneOf(app, row->from, info)) {
        app.log().error("Call " + std::string(call) + " from player " +
                        std::to_string(info.senderNumber) + ", who may not send it; dropped.");
        return false;
    }
    const auto* manager = OnlineMatchManager::Instance(app);
    if (manager && !(row->in & phase(manager->match().phase()))) {
        app.log().error("Call " + std::string(call) + " came out of its phase; dropped.");
        return false;
    }
    const auto* focus = OnlineFocusCheck::Instance(app);
    if (focus && focus->opponentAway() && !(row->in & kOpponentAway) &&
        plays(app, Opponent, info)) {
        app.log().warning("Call " + std::string(call) +
                          " came while the opponent is away; dropped.");
        return false;
    }
    return true;
}

}  // namespace tiltaro::online
