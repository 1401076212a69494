// The ends of an online match: by time, by an overtime goal, or because the opponent left or
// stayed away; the end screens, the win counter and streaks, and the winner's report.
#include <cmath>

#include "backend/WebCommunication.h"
#include "core/Rules.h"
#include "online/networkGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kDisconnectedTextSize = 48.0f;

void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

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
    auto* web = backend::WebCommunication::Instance(app());
    if (!web) {
        log().warning("No backend client; the online match result is not sent.");
        return;
    }
    const std::string opponent = opponentId.empty() ? "0" : opponentId;
    const std::string mine = std::to_string(myScore);
    const std::string theirs = std::to_string(oppoScore);
    if (randomMode()) {
        web->IncreaseRating(myId, static_cast<int>(std::floor(RatingIncrease)));
        web->StoreMatch(myId, opponent, myId, mine, theirs);
    } else {
        web->StoreFriendlyMatch(myId, opponent, myId, mine, theirs);
    }
}

}  // namespace tiltaro::online
