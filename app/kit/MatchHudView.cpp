/*
 * Polls the match state from the registry on each pass and mirrors it onto pieces set from
 * outside. Without a state nothing is touched, and a finished match clears the pieces and ends the
 * pass early. The view never activates the banner itself: it notices that the object has become
 * active, then times and hides it.
 */
#include "app/kit/MatchHudView.h"

#include <algorithm>

#include "app/kit/UiKit.h"
#include "core/MatchState.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

void MatchHudView::lateUpdate() {
    auto* state = app().registry().find<core::IMatchState>();
    if (!state) return;
    if (state->finished()) {
        // The end screen shows the result alone.
        setActive(banner, false);
        setActive(shotsLeft, false);
        for (GameObject* i : ice) setActive(i, false);
        if (turnPlate) setActive(&turnPlate->gameObject(), false);
        bannerShown_ = false;
        return;
    }
    const bool ownTurn = state->shooter() == core::Side::Own;
    const Color side = ownTurn ? kOwn : kOpponent;
    if (turnPlate) turnPlate->color = side;
    // turnShown_ starts at -1, which equals neither 0 nor 1, so the first pass always writes the
    // label.
    if (turnLabel && turnShown_ != static_cast<int>(ownTurn)) {
        turnShown_ = static_cast<int>(ownTurn);
        turnLabel->setText(ownTurn ? ownTurnText : opponentTurnText);
    }
    setActive(clockBadge, shotClock && !shotClock->text.empty());

    if (shotsLeft && shotsLeft->activeSelf()) {
        UiRect::on(*shotsLeft).position = ownTurn ? ownShotsAt : opponentShotsAt;
        if (auto* plate = shotsLeft->getComponent<Image>()) plate->color = side;
    }

    if (!banner) return;
    if (!banner->activeSelf()) {
        // Forgetting the banner here lets its next activation start again from age zero.
        bannerShown_ = false;
        return;
    }
    if (!bannerShown_) showBanner(ownTurn);
    bannerAge_ += deltaTime();
    UiRect& r = UiRect::on(*banner);
    r.scale = std::min(1.0f, 0.6f + bannerAge_ / 0.15f * 0.4f);
    // Full size is reached at 0.15 s; at 1.75 s the alpha is 1 - 0.15 / 0.3 = 0.5, and at 1.9 s
    // the banner goes.
    r.alpha = std::clamp(1.0f - (bannerAge_ - kBannerSeconds) / kBannerFade, 0.0f, 1.0f);
    if (bannerAge_ >= kBannerSeconds + kBannerFade) setActive(banner, false);
}

// A power-up is applied at the start of its side's own turn: the shooter is the side it helps.
void MatchHudView::showBanner(bool ownSide) {
    bannerShown_ = true;
    bannerAge_ = 0.0f;
    if (auto* image = banner->getComponent<Image>())
        image->sprite = ownSide ? "powerups/banner_own" : "powerups/banner_opponent";
}

}  // namespace tiltaro::app::kit
