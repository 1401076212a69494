/*
 * Handles either phone leaving the app during a match. Focus and pause callbacks lead to ImAway
 * and ImBack, which tell the other phone to start or stop its countdown. The receiving phone
 * pauses the match timer and runs the CountDown task; if time runs out, it takes the win and sends
 * KickMe, which makes the absent phone disconnect and load the menu.
 */
#include "online/FocusCheck.h"

#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "online/NetCatalogue.h"
#include "online/NumberPattern.h"
#include "online/networkGameManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

FocusCheck* FocusCheck::Instance(AppContext& app) { return app.instance<FocusCheck>(); }

void FocusCheck::awake() {
    app().setInstance(this);
    view_ = gameObject().getComponent<NetworkView>();
    if (view_) {
        net::bind(*view_, rpc::StartCountDown, [this] { StartCountDown(); });
        net::bind(*view_, rpc::StopCountdown, [this] { StopCountdown(); });
        net::bind(*view_, rpc::KickMe, [this] { KickMe(); });
    }
}

void FocusCheck::onDestroy() {
    // Clears the slot only while it still holds this object, so a successor that has already
    // registered stays registered.
    if (app().instance<FocusCheck>() == this) app().setInstance<FocusCheck>(nullptr);
}

void FocusCheck::start() {
    BackTriggered = false;
    AppIsFocused = true;
    AwayTriggered = false;
    app().setInstance(this);
    OpponentGoneCountdown = static_cast<float>(core::vars(app()).PermittedDisconnectionTime);
    if (OpponentGonePanel) OpponentGonePanel->setActive(false);
    OpponentAway = false;
}

void FocusCheck::update() {
    if (OpponentGoneCountdownText)
        OpponentGoneCountdownText->setText(wholeSeconds(OpponentGoneCountdown));
}

bool FocusCheck::inRoom() const { return view_ && app().hasNetwork() && app().network().inRoom(); }

bool FocusCheck::adPhase() const {
    auto* manager = networkGameManager::Instance(app());
    return manager && manager->isRematch;
}

void FocusCheck::onApplicationFocus(bool focused) {
    // Recorded before the rematch check, so the flag stays right even when the change is not
    // reported.
    AppIsFocused = focused;
    if (adPhase()) return;
    if (focused)
        ImBack();
    else
        ImAway();
}

void FocusCheck::onApplicationPause(bool paused) {
    if (adPhase()) return;
    if (paused)
        ImAway();
    else
        ImBack();
}

void FocusCheck::ImAway() {
    // Losing focus and being paused can both arrive for one absence; the flag lets only the first
    // through.
    if (AwayTriggered) return;
    AwayTriggered = true;
    BackTriggered = false;
    if (!inRoom()) return;
    reportedAway_ = true;
    net::send(*view_, rpc::StartCountDown);
    // Pushes the message out at once, because a phone going into the background may not run
    // another frame to send it.
    app().network().sendOutgoingCommands();
}

void FocusCheck::ImBack() {
    // An unpause that comes before focus returns is ignored here; the focus callback then reports
    // the return.
    if (BackTriggered || !AppIsFocused) return;
    AwayTriggered = false;
    BackTriggered = true;
    if (inRoom()) net::send(*view_, rpc::StopCountdown);
}

void FocusCheck::StartCountDown() {
    auto* manager = networkGameManager::Instance(app());
    // Away from a finished match is no forfeit: it reports nothing and counts nothing.
    if (manager && manager->finished()) {
        log().info("The opponent is away after the end of the match; nothing to count down.");
        return;
    }
    OpponentAway = true;
    if (OpponentGonePanel) OpponentGonePanel->setActive(true);
    if (manager) manager->TimerPaused = true;
    // A repeated call must not start a second task, or the time would run down twice as fast.
    if (!countingDown_) startTask(CountDown());
}

Task FocusCheck::CountDown() {
    countingDown_ = true;
    while (true) {
        if (OpponentGoneCountdown > 0.0f) {
            OpponentGoneCountdown -= deltaTime();
            co_await nextFrame();
            // Checked after the wait and before the time is tested again, so an opponent who
            // returns in the last frame is not kicked.
            if (!OpponentAway) break;
            continue;
        }
        kickOpponent();
        break;
    }
    countingDown_ = false;
}

void FocusCheck::StopCountdown() {
    OpponentAway = false;
    // Each absence gets the full time again; nothing carries over from an earlier one.
    OpponentGoneCountdown = static_cast<float>(core::vars(app()).PermittedDisconnectionTime);
    if (OpponentGonePanel) OpponentGonePanel->setActive(false);
    if (auto* manager = networkGameManager::Instance(app())) manager->TimerPaused = false;
}

void FocusCheck::kickOpponent() {
    if (OpponentGonePanel) OpponentGonePanel->setActive(false);
    // The win is recorded before the room check, so it counts even if this phone has left the room
    // too.
    if (auto* manager = networkGameManager::Instance(app())) manager->OpponentDisconnectedWin();
    if (!inRoom()) return;
    net::send(*view_, rpc::KickMe);
    app().network().sendOutgoingCommands();
}

// Only a phone that was away can be sent off; anything else is a peer trying to end our match.
void FocusCheck::KickMe() {
    if (!reportedAway_) {
        log().error("The opponent asked this phone to leave, but it was never away; ignored.");
        return;
    }
    if (app().hasNetwork()) app().network().disconnect();
    app().loadScene(core::scene::kMenu);
}

}  // namespace tiltaro::online
