// After a friend match: the rematch handshake in the same room (offer, accept, both watch an
// interstitial, each waits for the other's ad to close, then the match starts over in place), and
// the ways out of a finished match.
#include "core/MatchServices.h"
#include "core/SceneIndex.h"
#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "online/OnlineMeters.h"
#include "online/OnlineShotController.h"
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

}  // namespace

void OnlineMatchManager::rematchTexts() {
    if (!rematchOffered_) {
        setTextOn(def_.rematchButtonText, "Rematch!");
    } else if (offeredRematch_) {
        setTextOn(def_.rematchPrompt, "Rematch offer sent.");
    } else {
        setTextOn(def_.rematchButtonText, "Accept!");
        setTextOn(def_.rematchPrompt, "Opponent wants a rematch!");
        setActive(def_.declineButton, true);
    }
}

void OnlineMatchManager::SendRematchOffer() {
    if (acceptPending_ || isRematch_) return;
    if (rematchOffered_) {
        // Accepted: a second press in the next two seconds must not start a second rematch.
        acceptPending_ = true;
        invoke("StartRematchLocal", kAcceptDelay);
        return;
    }
    if (view_ && inRoom()) net::send(*view_, rpc::ActivateRematch);
    offeredRematch_ = true;
    setTextOn(def_.rematchPrompt, "Rematch offer sent.");
}

void OnlineMatchManager::startRematchLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StartRematch);
}

void OnlineMatchManager::StartRematch() {
    if (isRematch_) return;
    app().prefs().setString("randomHostJoin", "rematch");
    setActive(def_.rematchScreen, false);
    isRematch_ = true;
    ActivateVideoAd();
}

void OnlineMatchManager::ActivateVideoAd() {
    setActive(def_.winScreen, false);
    setActive(def_.lostScreen, false);
    if (auto* ads = app().registry().find<core::IMatchPresentation>()) {
        ads->hideBanner();
        ads->showInterstitial();
    } else {
        log().warning("No ads manager; going on without the interstitial.");
        CloseVideoAd();
    }
}

void OnlineMatchManager::CloseVideoAd() {
    if (!isRematch_) {
        leaveRoomAndDisconnect();
        app().loadScene(core::scene::kMenu);
        return;
    }
    if (readyRunning_) return;
    setPrompt("Waiting for " + opponentName_);
    startTask(ReadyRoutine());
}

Task OnlineMatchManager::ReadyRoutine() {
    readyRunning_ = true;
    while (isRematch_) {
        if (view_ && inRoom()) net::send(*view_, rpc::SetOpponentAdClosed);
        if (opponentAdClosed_) {
            invoke("StartTheRematchLocal", kRestartDelay);
            break;
        }
        co_await seconds(kReadyEvery);
    }
    readyRunning_ = false;
}

void OnlineMatchManager::startTheRematchLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StartTheRematch);
}

// Both phones send it, so it arrives twice; the second one finds the match already running. The
// master client shoots first.
void OnlineMatchManager::StartTheRematch() {
    if (!isRematch_) return;
    if (def_.bell) def_.bell->stop();
    match_->setShooter(master() ? match::Side::Own : match::Side::Opponent);
    setInitialMatchParameters();
    correctObjectStates();
    match_->kickOff(match_->shooter());
    setActive(def_.ambience, true);
    if (auto* coin = OnlineShotController::Instance(app())) coin->startOver();
    matchIsOn_ = true;
    goPrompt();
    if (auto* ads = app().registry().find<core::IMatchPresentation>()) ads->requestInterstitial();
    if (auto* meters = OnlineMeters::Instance(app())) meters->report();
}

void OnlineMatchManager::RematchDeclined() {
    setTextOn(def_.rematchPrompt, "Rematch offer declined.");
}

// The decliner also leaves the room and the service, as every other way out of a match does.
void OnlineMatchManager::DeclineRematch() {
    if (view_ && inRoom()) {
        net::send(*view_, rpc::RematchDeclined);
        app().network().sendOutgoingCommands();
    }
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kMenu);
}

void OnlineMatchManager::exitToMenu() {
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kMenu);
}

void OnlineMatchManager::NextMatch() {
    leaveRoomAndDisconnect();
    app().loadScene(core::scene::kOnlineMatch);
}

void OnlineMatchManager::LeaveMatch() { leaveRoomAndDisconnect(); }

// Disconnecting leaves the room first, in the same message bundle.
void OnlineMatchManager::leaveRoomAndDisconnect() {
    if (app().hasNetwork() && app().network().isConnected()) app().network().disconnect();
}

}  // namespace tiltaro::online
