// The ends of an online match: by time, by an overtime goal, or because the opponent left or
// stayed away; the end screens, the win counter and streaks, and the winner's report.
#include <algorithm>
#include <cmath>

#include "core/MatchServices.h"
#include "core/Rules.h"
#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"
#include "protocol/wire/ReturnCodes.h"

namespace tiltaro::online {

using match::Side;

namespace {

constexpr float kDisconnectedTextSize = 48.0f;
// The two clocks run a network delay apart (and the master client's corrects the other's every
// five seconds): the other phone's whistle comes only this near the end of this phone's clock.
constexpr float kWhistleWindow = 3.0f;

// A count the other phone gives at its whistle is this phone's, or one apart by a goal of the last
// moment that reached only the scorer's phone before its whistle: one more of its own goals, or one
// fewer of this phone's.
bool nearCount(int theirs, int ours) { return theirs == ours || theirs == ours + 1; }

}  // namespace

// The clocks of the two phones differ by about one network delay, so regular time ends on each at
// a different moment. Each stops play at its own whistle; the other phone tells the master
// client its count, and the master client's answer, with both scores, is the result on both.
// A goal counts when the coin's owner reported it and the shooter's phone counted it, each
// before its own whistle; everything the other phone counted arrives before its whistle does.
void OnlineMatchManager::finalWhistle() {
    matchIsOn_ = false;
    if (!whistleBlown_) {
        whistleBlown_ = true;
        if (def_.waitingPrompt) def_.waitingPrompt->setText("");
        if (!master() && view_) net::send(*view_, rpc::TimeIsUp, myScore(), oppoScore());
    }
    if (master() && opponentWhistled_) {
        if (view_) net::send(*view_, rpc::TimeIsUp, myScore(), oppoScore());
        regularTimeSettled_ = true;
    }
}

void OnlineMatchManager::TimeIsUp(int senderScore, int receiverScore) {
    if (senderScore < 0 || senderScore > kLargestScore || receiverScore < 0 ||
        receiverScore > kLargestScore) {
        log().error("A final score of " + std::to_string(senderScore) + "-" +
                    std::to_string(receiverScore) + " from the other phone was ignored.");
        return;
    }
    if (match_->finished() || regularTimeSettled_) {
        log().warning("The other phone's end of regular time came after it was settled; ignored.");
        return;
    }
    if (match_->gameClock() > kWhistleWindow) {
        log().error("The other phone's end of regular time came with " +
                    std::to_string(match_->gameClock()) + " s still on the clock; ignored.");
        return;
    }
    // The master client may revoke a goal of this phone's last moment that it counted too late.
    if (!nearCount(senderScore, oppoScore()) || !nearCount(myScore(), receiverScore)) {
        log().error("A final score of " + std::to_string(senderScore) + "-" +
                    std::to_string(receiverScore) + " from the other phone is not this match's " +
                    std::to_string(oppoScore()) + "-" + std::to_string(myScore()) + "; ignored.");
        return;
    }
    match_->setGoals(Side::Opponent, senderScore);
    if (master()) {
        opponentWhistled_ = true;
        return;
    }
    // The master client's count settles it, even should its word come before this phone's whistle.
    match_->setGoals(Side::Own, receiverScore);
    match_->setGameClock(std::min(match_->gameClock(), 0.0f));
    whistleBlown_ = regularTimeSettled_ = true;
}

void OnlineMatchManager::showEndScreen(bool won) {
    setActive(won ? def_.winScreen : def_.lostScreen, true);
}

// Once per match, the first time the match is over by time (an overtime goal too, a frame later).
void OnlineMatchManager::endByTime() {
    match_->finish();
    if (endrituals_) return;
    IPreferences& prefs = app().prefs();
    const bool won = myScore() > oppoScore();
    cachedWins_ = won ? cachedWins_ + 1 : 0;
    prefs.setInt("cachedwins", cachedWins_);
    showEndScreen(won);
    GameObject* optionals = won ? def_.winOptionals : def_.lostOptionals;
    if (!randomMode()) {
        setActive(optionals, false);
        setActive(def_.rematchScreen, true);
        rematchOnScreen_ = true;
    } else {
        core::IncreaseStreak(prefs, won);
    }
    if (!registered()) setActive(optionals, false);
    reportResult();
    if (won && !matchStored_) storeMatch();
    endrituals_ = true;
    if (def_.waitingPrompt) def_.waitingPrompt->setText("");
    if (won && inRoom()) app().network().setRoomOpen(false);
}

// On the scoring phone, right after its own goal was counted.
void OnlineMatchManager::endWithGoldenGoal() {
    if (!bellrang_ && def_.bell) def_.bell->play();
    bellrang_ = true;
    matchIsOn_ = false;
    if (def_.waitingPrompt) def_.waitingPrompt->setText("");
    const bool won = myScore() > oppoScore();
    showEndScreen(won);
    GameObject* optionals = won ? def_.winOptionals : def_.lostOptionals;
    if (!randomMode() || !registered()) setActive(optionals, false);
    reportResult();
    if (won && !matchStored_) storeMatch();
    if (inRoom()) app().network().setRoomOpen(false);
}

void OnlineMatchManager::OpponentDisconnectedWin() {
    // Once the match is over, an opponent leaving or staying away changes nothing.
    if (disconnectWin_ || match_->finished() || endrituals_) return;
    disconnectWin_ = true;
    matchIsOn_ = false;
    if (Text* prompt = def_.waitingPrompt) {
        prompt->setText("");
        setActive(&prompt->gameObject(), true);
    }
    showEndScreen(true);
    if (!randomMode())
        setActive(def_.winOptionals, false);
    else
        core::IncreaseStreak(app().prefs(), true);
    if (!registered()) setActive(def_.winOptionals, false);
    if (Text* score = def_.winScore) {
        score->fontSize = kDisconnectedTextSize;
        score->setText("Opponent Disconnected");
    }
    reportResult();
    if (!matchStored_) storeMatch();
    if (inRoom()) app().network().setRoomOpen(false);
}

void OnlineMatchManager::reportResult() {
    if (resultReported_ || !inRoom()) return;
    resultReported_ = true;
    app().network().reportMatchResult(myScore(), oppoScore(), randomMode() ? "random" : "friendly",
                                      disconnectWin_);
}

// tiltaro-web believes a report naming two accounts only once the room service has filed the
// match's ticket; against a guest the winner reports at once.
void OnlineMatchManager::storeMatch() {
    matchStored_ = true;
    if (!registered()) return;
    if (!opponentId_.empty() && opponentId_ != "0") {
        reportWaits_ = true;
        log().info("The result goes to the backend once the room service has vouched for it.");
        return;
    }
    sendReport();
}

void OnlineMatchManager::onServiceNotice(int code, const std::string& message) {
    if (code == static_cast<int>(wire::ReturnCode::MatchCounted)) {
        if (!reportWaits_) return;
        reportWaits_ = false;
        sendReport();
    } else if (code == static_cast<int>(wire::ReturnCode::MatchNotCounted)) {
        reportWaits_ = false;
        log().warning("The room service cannot vouch for this match: " + message);
    }
}

void OnlineMatchManager::sendReport() {
    auto* results = app().registry().find<core::IMatchResults>();
    if (!results) {
        log().warning("No backend client; the online match result is not sent.");
        return;
    }
    const core::MatchResult result{myId_, opponentId_.empty() ? "0" : opponentId_, myId_,
                                   std::to_string(myScore()), std::to_string(oppoScore())};
    if (randomMode()) {
        results->increaseRating(myId_, static_cast<int>(std::floor(ratingIncrease_)));
        results->storeMatch(result);
    } else {
        results->storeFriendlyMatch(result);
    }
}

}  // namespace tiltaro::online
