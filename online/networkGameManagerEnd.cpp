// The ends of an online match: by time, by an overtime goal, or because the opponent left or
// stayed away; the end screens, the win counter and streaks, and the winner's report.
#include <algorithm>
#include <cmath>

#include "core/MatchServices.h"
#include "core/Rules.h"
#include "online/NetCatalogue.h"
#include "online/networkGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kDisconnectedTextSize = 48.0f;

}  // namespace

// The clocks of the two phones differ by about one network delay, so regular time ends on each at
// a different moment. Each stops play at its own whistle; the other phone tells the master
// client its count, and the master client's answer, with both scores, is the result on both.
// A goal counts when the coin's owner reported it and the shooter's phone counted it, each
// before its own whistle; everything the other phone counted arrives before its whistle does.
void networkGameManager::finalWhistle() {
    matchIsOn = false;
    if (!whistleBlown_) {
        whistleBlown_ = true;
        if (WaitingPrompt) WaitingPrompt->setText("");
        if (!master() && view_) net::send(*view_, rpc::TimeIsUp, myScore, oppoScore);
    }
    if (master() && opponentWhistled_) {
        if (view_) net::send(*view_, rpc::TimeIsUp, myScore, oppoScore);
        regularTimeSettled_ = true;
    }
}

void networkGameManager::TimeIsUp(int senderScore, int receiverScore) {
    if (senderScore < 0 || senderScore > kLargestScore || receiverScore < 0 ||
        receiverScore > kLargestScore) {
        log().error("A final score of " + std::to_string(senderScore) + "-" +
                    std::to_string(receiverScore) + " from the other phone was ignored.");
        return;
    }
    if (matchDone || regularTimeSettled_) {
        log().warning("The other phone's end of regular time came after it was settled; ignored.");
        return;
    }
    oppoScore = senderScore;
    if (master()) {
        opponentWhistled_ = true;
        return;
    }
    // The master client's count settles it, even should its word come before this phone's whistle.
    myScore = receiverScore;
    timeCounter = std::min(timeCounter, 0.0f);
    whistleBlown_ = regularTimeSettled_ = true;
}

void networkGameManager::showEndScreen(bool won) {
    setActive(won ? WinScreenObject : LostScreenObject, true);
}

void networkGameManager::endByTime() {
    if (endrituals) return;
    IPreferences& prefs = app().prefs();
    const bool won = myScore > oppoScore;
    if (won) {
        ++CachedWins;
    } else {
        CachedWins = 0;
    }
    prefs.setInt("cachedwins", CachedWins);
    showEndScreen(won);
    GameObject* optionals = won ? WinOptionals : LostOptionals;
    if (!randomMode()) {
        setActive(optionals, false);
        setActive(RematchScreen, true);
        rematchOnScreen = true;
    } else {
        core::IncreaseStreak(prefs, won);
    }
    if (!registered()) setActive(optionals, false);
    if (won && !MatchStored) StoreMatch();
    endrituals = true;
    if (WaitingPrompt) WaitingPrompt->setText("");
    if (won && inRoom()) app().network().setRoomOpen(false);
}

// Called on the scoring phone right after its own goal was counted.
void networkGameManager::EndMatchWithGoldenGoal() {
    if (!bellrang && Bell) Bell->play();
    bellrang = true;
    matchDone = true;
    matchIsOn = false;
    if (WaitingPrompt) WaitingPrompt->setText("");
    const bool won = myScore > oppoScore;
    showEndScreen(won);
    GameObject* optionals = won ? WinOptionals : LostOptionals;
    if (!randomMode() || !registered()) setActive(optionals, false);
    if (won && !MatchStored) StoreMatch();
    if (inRoom()) app().network().setRoomOpen(false);
}

void networkGameManager::OpponentDisconnectedWin() {
    // Once the match is over, an opponent leaving or staying away changes nothing.
    if (disconnectWin_ || matchDone || endrituals) return;
    disconnectWin_ = true;
    matchIsOn = false;
    if (WaitingPrompt) {
        WaitingPrompt->setText("");
        setActive(&WaitingPrompt->gameObject(), true);
    }
    showEndScreen(true);
    if (!randomMode())
        setActive(WinOptionals, false);
    else
        core::IncreaseStreak(app().prefs(), true);
    if (!registered()) setActive(WinOptionals, false);
    if (ScoreOnWinscreen) {
        ScoreOnWinscreen->fontSize = kDisconnectedTextSize;
        ScoreOnWinscreen->setText("Opponent Disconnected");
    }
    if (!MatchStored) StoreMatch();
    if (inRoom()) app().network().setRoomOpen(false);
}

void networkGameManager::StoreMatch() {
    MatchStored = true;
    if (!registered()) return;
    auto* results = app().registry().find<core::IMatchResults>();
    if (!results) {
        log().warning("No backend client; the online match result is not sent.");
        return;
    }
    const core::MatchResult result{myId, opponentId.empty() ? "0" : opponentId, myId,
                                   std::to_string(myScore), std::to_string(oppoScore)};
    if (randomMode()) {
        results->increaseRating(myId, static_cast<int>(std::floor(RatingIncrease)));
        results->storeMatch(result);
    } else {
        results->storeFriendlyMatch(result);
    }
}

}  // namespace tiltaro::online
