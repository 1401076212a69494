/*
 * Turns focus and pause changes into messages to the other phone, and that phone's messages into a
 * countdown that can end the match. ImAway and ImBack send, with latches so that one absence is
 * told once; StartCountDown and StopCountdown receive, and a per-frame task drains countdown_
 * until the opponent returns or kickOpponent claims the win. KickMe runs on the absent phone and
 * checks its own record of absences, which newMatch clears, before leaving.
 */
#include "online/OnlineFocusCheck.h"

#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "online/NumberPattern.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

OnlineFocusCheck* OnlineFocusCheck::Instance(AppContext& app) {
    return app.instance<OnlineFocusCheck>();
}

void OnlineFocusCheck::awake() {
    app().setInstance(this);
    view_ = gameObject().getComponent<NetworkView>();
    // Without a view no call is bound and inRoom() stays false, so nothing is sent either.
    if (view_) {
        CallGate::bind(app(), *view_, rpc::StartCountDown, [this] { StartCountDown(); });
        CallGate::bind(app(), *view_, rpc::StopCountdown, [this] { StopCountdown(); });
        CallGate::bind(app(), *view_, rpc::KickMe, [this] { KickMe(); });
    }
}

void OnlineFocusCheck::onDestroy() {
    if (app().instance<OnlineFocusCheck>() == this) app().setInstance<OnlineFocusCheck>(nullptr);
}

void OnlineFocusCheck::start() {
    backTriggered_ = false;
    appIsFocused_ = true;
    awayTriggered_ = false;
    app().setInstance(this);
    countdown_ = static_cast<float>(core::vars(app()).PermittedDisconnectionTime);
    if (def_.awayPanel) def_.awayPanel->setActive(false);
    opponentAway_ = false;
}

void OnlineFocusCheck::update() {
    if (def_.countdown) def_.countdown->setText(wholeSeconds(countdown_));
}

bool OnlineFocusCheck::inRoom() const {
    // The view is part of the test because callers dereference view_ right after it.
    return view_ && app().hasNetwork() && app().network().inRoom();
}

bool OnlineFocusCheck::adPhase() const {
    auto* manager = OnlineMatchManager::Instance(app());
    return manager && manager->isRematch();
}

void OnlineFocusCheck::onApplicationFocus(bool focused) {
    // Recorded even during a rematch, because ImBack refuses to report a return while this is
    // false.
    appIsFocused_ = focused;
    if (adPhase()) return;
    if (focused)
        ImBack();
    else
        ImAway();
}

void OnlineFocusCheck::onApplicationPause(bool paused) {
    if (adPhase()) return;
    if (paused)
        ImAway();
    else
        ImBack();
}

void OnlineFocusCheck::ImAway() {
    // Lost focus and a pause can both report one absence; the second stops here, so it costs one
    // pause, not two.
    if (awayTriggered_) return;
    awayTriggered_ = true;
    backTriggered_ = false;
    if (!inRoom()) return;
    reportedAway_ = absenceTold_ = true;
    // The opponent's phone stops its clocks for this absence only within the cap; so does this one.
    if (ownPauses_++ < kPausesPerMatch)
        if (auto* manager = OnlineMatchManager::Instance(app())) manager->setOwnAbsence(true);
    net::send(*view_, rpc::StartCountDown);
    app().network().sendOutgoingCommands();
}

void OnlineFocusCheck::ImBack() {
    // A resume that comes before the focus is ignored; the focus event then calls again.
    if (backTriggered_ || !appIsFocused_) return;
    awayTriggered_ = false;
    backTriggered_ = true;
    if (auto* manager = OnlineMatchManager::Instance(app())) manager->setOwnAbsence(false);
    // A return is told only where the absence was.
    if (!absenceTold_) return;
    absenceTold_ = false;
    backAt_ = app().time().unscaledTime;
    if (inRoom()) net::send(*view_, rpc::StopCountdown);
}

void OnlineFocusCheck::newMatch() {
    opponentPauses_ = ownPauses_ = 0;
    reportedAway_ = false;
    backAt_ = -1.0;
}

void OnlineFocusCheck::StartCountDown() {
    auto* manager = OnlineMatchManager::Instance(app());
    // Away from a finished match is no forfeit: it reports nothing and counts nothing.
    if (manager && manager->finished()) {
        log().info("The opponent is away after the end of the match; nothing to count down.");
        return;
    }
    if (opponentAway_) return;
    opponentAway_ = true;
    if (def_.awayPanel) def_.awayPanel->setActive(true);
    // Counts 0, 1 and 2 pause the clocks; a fourth absence finds 3 and leaves them running.
    if (opponentPauses_ < kPausesPerMatch) {
        ++opponentPauses_;
        if (manager) manager->setTimerPaused(true);
    } else {
        log().info("The opponent has had its " + std::to_string(kPausesPerMatch) +
                   " pauses this match; the clocks run while it is away.");
    }
    // If the opponent returns and leaves again between two frames, the old task is still alive and
    // carries on with the refilled countdown_; a second one would drain it twice as fast.
    if (!countingDown_) startTask(CountDown());
}

Task OnlineFocusCheck::CountDown() {
    countingDown_ = true;
    while (true) {
        if (countdown_ > 0.0f) {
            // The return is checked a frame after each step, also after the last: with 0.01 s left
            // and a 0.02 s frame the value drops to -0.01, yet a StopCountdown arriving before the
            // next frame still prevents the kick.
            countdown_ -= deltaTime();
            co_await nextFrame();
            if (!opponentAway_) break;
            continue;
        }
        kickOpponent();
        break;
    }
    countingDown_ = false;
}

void OnlineFocusCheck::StopCountdown() {
    opponentAway_ = false;
    countdown_ = static_cast<float>(core::vars(app()).PermittedDisconnectionTime);
    if (def_.awayPanel) def_.awayPanel->setActive(false);
    if (auto* manager = OnlineMatchManager::Instance(app())) manager->setTimerPaused(false);
}

void OnlineFocusCheck::kickOpponent() {
    if (def_.awayPanel) def_.awayPanel->setActive(false);
    // The win is claimed before the room check, so it counts even if this phone has no room left
    // to send KickMe through.
    if (auto* manager = OnlineMatchManager::Instance(app())) manager->OpponentDisconnectedWin();
    if (!inRoom()) return;
    net::send(*view_, rpc::KickMe);
    app().network().sendOutgoingCommands();
}

// Only a phone that is away, or came back just as its countdown ran out, can be sent off; anything
// else is a peer trying to end our match.
void OnlineFocusCheck::KickMe() {
    constexpr double kBackGrace = 2.0;
    // Back at 100.0 s, a KickMe at 101.5 s is still obeyed and one at 102.5 s is not. While the
    // phone is still away backTriggered_ is false and the time does not matter.
    const bool justBack = backAt_ >= 0.0 && app().time().unscaledTime - backAt_ < kBackGrace;
    if (!reportedAway_ || (backTriggered_ && !justBack)) {
        log().error("The opponent asked this phone to leave, but it was never away; ignored.");
        return;
    }
    if (app().hasNetwork()) app().network().disconnect();
    app().loadScene(core::scene::kMenu);
}

}  // namespace tiltaro::online
