/*
 * Once a frame, after the updates, the match state is looked up in the registry and copied onto
 * the display objects. Without a state they stay as they were, and a finished match hides its
 * pieces and returns early. The banner is never switched on here: when it is found active,
 * showBanner picks its picture and restarts its age, which then drives its scale, fade and hiding.
 */
#include "match/view/HudView.h"

#include <algorithm>

#include "core/MatchState.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::match {

void HudView::lateUpdate() {
    auto* state = app().registry().find<core::IMatchState>();
    if (!state) return;
    if (state->finished()) {
        // The end screen shows the result alone.
        setActive(def_.banner, false);
        setActive(def_.shotsLeft, false);
        for (GameObject* i : def_.ice) setActive(i, false);
        if (def_.turnPlate) setActive(&def_.turnPlate->gameObject(), false);
        bannerShown_ = false;
        return;
    }
    const bool ownTurn = state->shooter() == core::Side::Own;
    const Color side = ownTurn ? def_.ownColor : def_.opponentColor;
    if (def_.turnPlate) def_.turnPlate->color = side;
    // The initial -1 equals neither 0 nor 1, so the first pass writes the label; later passes
    // write it only when the turn changes.
    if (def_.turnLabel && turnShown_ != static_cast<int>(ownTurn)) {
        turnShown_ = static_cast<int>(ownTurn);
        def_.turnLabel->setText(ownTurn ? def_.ownTurnText : def_.opponentTurnText);
    }
    setActive(def_.clockBadge, def_.shotClock && !def_.shotClock->text.empty());

    if (def_.shotsLeft && def_.shotsLeft->activeSelf()) {
        UiRect::on(*def_.shotsLeft).position = ownTurn ? def_.ownShotsAt : def_.opponentShotsAt;
        if (auto* plate = def_.shotsLeft->getComponent<Image>()) plate->color = side;
    }

    if (!def_.banner) return;
    if (!def_.banner->activeSelf()) {
        bannerShown_ = false;
        return;
    }
    if (!bannerShown_) showBanner(ownTurn);
    bannerAge_ += deltaTime();
    UiRect& r = UiRect::on(*def_.banner);
    // Grows from 0.6 to full size in 0.15 s: an age of 0.075 gives 0.8.
    r.scale = std::min(1.0f, 0.6f + bannerAge_ / 0.15f * 0.4f);
    // The clamp holds alpha at 1 until 1.6 s; an age of 1.75 gives about 0.5.
    r.alpha = std::clamp(1.0f - (bannerAge_ - kBannerSeconds) / kBannerFade, 0.0f, 1.0f);
    if (bannerAge_ >= kBannerSeconds + kBannerFade) setActive(def_.banner, false);
}

// A power-up is applied at the start of its side's own turn: the shooter is the side it helps.
void HudView::showBanner(bool ownSide) {
    bannerShown_ = true;
    bannerAge_ = 0.0f;
    if (auto* image = def_.banner->getComponent<Image>())
        image->sprite = ownSide ? "powerups/banner_own" : "powerups/banner_opponent";
}

}  // namespace tiltaro::match
