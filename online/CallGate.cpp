#include "online/CallGate.h"

#include <string>

#include "online/OnlineMatchManager.h"
#include "online/OnlineShotController.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::online {

namespace {

// Every call of the catalogue, with who may send it and when. Today every row admits what the
// protocol's phones send in every phase; the value checks stay with the receivers.
constexpr Admission kTable[] = {
    // The match manager's: names, classroom, clocks, score, collectible, rematch.
    {"SetOpponentName"},
    {"ChangeDeskColor"},
    {"CorrectTime"},
    {"StartShotClock"},
    {"_StopShotClock"},
    {"ResetShotClock"},
    {"ResetClockAfterFirstShot"},
    {"SetOpponentScore"},
    {"TimeIsUp"},
    {"ActivateCollectible"},
    {"ActivateRematch"},
    {"StartRematch"},
    {"RematchDeclined"},
    {"SetOpponentAdClosed"},
    {"StartTheRematch"},
    // The coin's: shots, turns, corrections, goals, the collectible, power-ups.
    {"ShootTheBall"},
    {"SwitchTurns"},
    {"CorrectCoinPosition"},
    {"CorrectCoinRotation"},
    {"CorrectCoinVelocity"},
    {"GoalIn"},
    {"Vibrator"},
    {"HideCollectible"},
    {"PlayCollectibleSound"},
    {"PlayPowerupSound"},
    {"ActivatePowerupText"},
    {"ShowFreezer"},
    {"HideFreezer"},
    {"RepositionCoinForPenalty"},
    // The meters', the keepers', the hands'.
    {"SetOpponentPowerUpValue"},
    {"TurnFinger"},
    {"Freeze"},
    {"Unfreeze"},
    {"ShowMySkin"},
    // Emojis and absences.
    {"SendEmoji1"},
    {"SendEmoji2"},
    {"SendEmoji3"},
    {"SendEmoji4"},
    {"SendEmoji5"},
    {"SendEmoji6"},
    {"SendEmoji7"},
    {"SendEmoji8"},
    {"StartCountDown"},
    {"StopCountdown"},
    {"KickMe"},
};

bool senderIs(AppContext& app, Sender who, const RpcInfo& info) {
    switch (who) {
        case Sender::Anyone: return true;
        case Sender::Master: return info.sender && info.sender->isMasterClient;
        case Sender::CoinOwner: {
            auto* coin = OnlineShotController::Instance(app);
            const NetworkView* view =
                coin ? coin->gameObject().getComponent<NetworkView>() : nullptr;
            return view && view->ownerNumber() == info.senderNumber;
        }
    }
    return false;
}

}  // namespace

const Admission* CallGate::rowOf(std::string_view call) {
    for (const Admission& row : kTable)
        if (row.call == call) return &row;
    return nullptr;
}

bool CallGate::admits(AppContext& app, std::string_view call, const RpcInfo& info) {
    const Admission* row = rowOf(call);
    if (!row) {
        app.log().error("Call " + std::string(call) + " is not in the catalogue; dropped.");
        return false;
    }
    if (!senderIs(app, row->from, info)) {
        app.log().error("Call " + std::string(call) + " from player " +
                        std::to_string(info.senderNumber) + ", who may not send it; dropped.");
        return false;
    }
    const auto* manager = OnlineMatchManager::Instance(app);
    if (manager && !(row->in & phase(manager->match().phase()))) {
        app.log().error("Call " + std::string(call) + " came out of its phase; dropped.");
        return false;
    }
    return true;
}

}  // namespace tiltaro::online
