/*
 * Each late update asks the match state whether this side has a power-up waiting, and a change in
 * that answer restarts the spin. The time since then selects the fast strip, the slow strip or the
 * result. The strips' ReelStrip components supply a falling height, which showStripAt turns into
 * the part of the texture to draw.
 */
#include "match/view/PowerUpReel.h"

#include <cmath>

#include "core/MatchState.h"
#include "match/view/ReelStrip.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::match {

namespace {
// The strip holds four slots, top to bottom: double shot, freeze, penalty, double shot. A roller
// wraps from 168 down to -297, which moves the strip down by three slots, so the wrap is seamless.
constexpr float kWrapTop = 168.0f;
constexpr float kWrapSpan = 168.0f + 297.0f;
constexpr float kSlot = 0.25f;

void show(Image* image, bool shown) {
    if (image) image->gameObject().setActive(shown);
}
}  // namespace

std::string PowerUpReel::iconFor(const std::string& name) {
    // Matching the ending lets prefixed names such as BotDoubleShot share an icon. Names that
    // match neither ending get the freeze icon.
    if (name.ends_with("DoubleShot")) return "powerups/doubleshot";
    if (name.ends_with("Penalty")) return "powerups/penalty";
    return "powerups/freeze";
}

void PowerUpReel::showStripAt(Image& strip, float y) {
    // Height 168 gives t = 0 and top = 0.75; height 13 gives t = 1/3 and top = 0.5. At -297 fmod
    // returns to 0, the same picture as at 168.
    float t = std::fmod((kWrapTop - y) / kWrapSpan, 1.0f);
    if (t < 0.0f) t += 1.0f;
    const float top = 3.0f * kSlot * (1.0f - t);
    strip.uvMin = {0.0f, top};
    strip.uvMax = {1.0f, top + kSlot};
}

void PowerUpReel::lateUpdate() {
    auto* state = app().registry().find<core::IMatchState>();
    if (!state || !def_.window) return;
    const core::Side side = def_.opponentSide ? core::Side::Opponent : core::Side::Own;
    // The end screen shows no reel.
    const bool waiting = state->powerUpWaiting(side) && !state->finished();
    // Runs on both edges, so a used power-up closes the window and the next one starts again from
    // the fast strip.
    if (waiting != wasWaiting_) {
        wasWaiting_ = waiting;
        spun_ = 0.0f;
        def_.window->setActive(waiting);
        show(def_.fastStrip, waiting);
        show(def_.slowStrip, false);
        show(def_.result, false);
    }
    if (!waiting) return;
    spun_ += deltaTime();
    // With the default times the fast strip shows until 0.7 s, the slow one until 1.2 s, then the
    // result.
    const bool fast = spun_ < def_.fastSeconds;
    const bool slow = !fast && spun_ < def_.fastSeconds + def_.slowSeconds;
    show(def_.fastStrip, fast);
    show(def_.slowStrip, slow);
    show(def_.result, !fast && !slow);
    if (fast && def_.fastStrip)
        if (auto* r = def_.fastStrip->gameObject().getComponent<ReelStrip>())
            showStripAt(*def_.fastStrip, r->height());
    if (slow && def_.slowStrip)
        if (auto* r = def_.slowStrip->gameObject().getComponent<ReelStrip>())
            showStripAt(*def_.slowStrip, r->height());
    if (def_.result) def_.result->sprite = iconFor(state->powerUpName(side));
}

}  // namespace tiltaro::match
