// After a friend match: the rematch handshake in the same room (offer, accept, both watch an
// interstitial, each waits for the other's ad to close, then the match starts over in place), and
// the ways out of a finished match.
#include "core/MatchServices.h"
#include "core/SceneIndex.h"
#include "online/NetCatalogue.h"
#include "online/networkCoinShoot.h"
#include "online/networkGameManager.h"
#include "online/networkPowerUpController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kAcceptDelay = 2.0f;
constexpr float kReadyEvery = 0.2f;
constexpr float kRestartDelay = 1.0f;

void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

}  // namespace

void networkGameManager::rematchTexts() {
    if (!rematchOffered) {
        setText(RematchButtonText, "Rematch!");
    } else if (IOfferedRematch) {
        setText(RematchPrompt, "Rematch offer sent.");
    } else {
        setText(RematchButtonText, "Accept!");
        setText(RematchPrompt, "Opponent wants a rematch!");
        setActive(DeclineButton, true);
    }
}

void networkGameManager::SendRematchOffer() {
    if (acceptPending_ || isRematch) return;
    if (rematchOffered) {
        // Accepted: a second press in the next two seconds must not start a second rematch.
        acceptPending_ = true;
        invoke("StartRematchLocal", kAcceptDelay);
        return;
    }
    if (view_ && inRoom()) net::send(*view_, rpc::ActivateRematch);
    IOfferedRematch = true;
    setText(RematchPrompt, "Rematch offer sent.");
}

void networkGameManager::StartRematchLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StartRematch);
}

void networkGameManager::StartRematch() {
    if (isRematch) return;
    app().prefs().setString("randomHostJoin", "rematch");
    setActive(RematchScreen, false);
    isRematch = true;
    ActivateVideoAd();
}

void networkGameManager::ActivateVideoAd() {
    setActive(WinScreenObject, false);
    setActive(LostScreenObject, false);
    if (auto* ads = app().registry().find<core::IMatchPresentation>()) {
        ads->hideBanner();
        ads->showInterstitial();
    } else {
        log().warning("No ads manager; going on without the interstitial.");
        CloseVideoAd();
    }
}

void networkGameManager::CloseVideoAd() {
    if (!isRematch) {
        leaveRoomAndDisconnect();
        app().loadScene(core::scene::kMenu);
        return;
    }
    if (readyRunning_) return;
    setPrompt("Waiting for " + opponentName);
    startTask(ReadyRoutine());
}

Task networkGameManager::ReadyRoutine() {
    readyRunning_ = true;
    while (isRematch) {
        if (view_ && inRoom()) net::send(*view_, rpc::SetOpponentAdClosed);
        if (OpponentAdClosed) {
            invoke("StartTheRematchLocal", kRestartDelay);
            break;
        }
        co_await seconds(kReadyEvery);
    }
    readyRunning_ = false;
}

void networkGameManager::StartTheRematchLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StartTheRematch);
}

// Both phones send it, so it arrives twice; the second one finds the match already running.
void networkGameManager::StartTheRematch() {
    if (!isRematch) return;
    if (Bell) Bell->stop();
    auto* coin = networkCoinShoot::Instance(app());
    if (coin) coin->inactive = !master();
    SetInitialMatchParameters();
    CorrectObjectStates();
    if (coin) coin->CancelPowerUps();
    if (GameObject* ambience = app().findWithTag("ambientsounds")) ambience->setActive(true);
    if (coin) core::ShotMechanics::restCoinAt(coin->gameObject(), {0.0f, -3.0f});
    matchIsOn = true;
    goPrompt();
    if (auto* ads = app().registry().find<core::IMatchPresentation>()) ads->requestInterstitial();
    if (coin) coin->SetInitialParameters();
    if (auto* meters = networkPowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
}

void networkGameManager::RematchDeclined() { setText(RematchPrompt, "Rematch offer declined."); }

// The decliner also leaves the room and the service, as every other way out of a match does.
void networkGameManager::DeclineRematch() {
    if (view_ && inRoom()) {
        net::send(*view_, rpc::RematchDeclined);
        app().network().sendOutgoingCommands();
    }
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kMenu);
}

void networkGameManager::exitToMenu() {
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kMenu);
}

void networkGameManager::NextMatch() {
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kOnlineMatch);
}

void networkGameManager::LeaveMatch() { leaveRoomAndDisconnect(); }

// Disconnecting leaves the room first, in the same message bundle.
void networkGameManager::leaveRoomAndDisconnect() {
    if (app().hasNetwork() && app().network().isConnected()) app().network().disconnect();
}

}  // namespace tiltaro::online
