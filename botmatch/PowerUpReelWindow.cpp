#include "botmatch/PowerUpReelWindow.h"

#include <cmath>

#include "botmatch/PowerUpRollers.h"
#include "core/MatchState.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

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

std::string PowerUpReelWindow::iconFor(const std::string& name) {
    if (name.ends_with("DoubleShot")) return "powerups/doubleshot";
    if (name.ends_with("Penalty")) return "powerups/penalty";
    return "powerups/freeze";
}

void PowerUpReelWindow::showStripAt(Image& strip, float y) {
    float t = std::fmod((kWrapTop - y) / kWrapSpan, 1.0f);
    if (t < 0.0f) t += 1.0f;
    const float top = 3.0f * kSlot * (1.0f - t);
    strip.uvMin = {0.0f, top};
    strip.uvMax = {1.0f, top + kSlot};
}

void PowerUpReelWindow::lateUpdate() {
    auto* state = app().registry().find<core::IMatchState>();
    if (!state || !window) return;
    const core::Side side = botSide ? core::Side::Opponent : core::Side::Own;
    // The end screen shows no reel.
    const bool waiting = state->powerUpWaiting(side) && !state->finished();
    if (waiting != wasWaiting_) {
        wasWaiting_ = waiting;
        spun_ = 0.0f;
        window->setActive(waiting);
        show(fastStrip, waiting);
        show(slowStrip, false);
        show(result, false);
    }
    if (!waiting) return;
    spun_ += deltaTime();
    const bool fast = spun_ < fastSeconds;
    const bool slow = !fast && spun_ < fastSeconds + slowSeconds;
    show(fastStrip, fast);
    show(slowStrip, slow);
    show(result, !fast && !slow);
    if (fast && fastStrip)
        if (auto* r = fastStrip->gameObject().getComponent<PowerUpRollerSlideDown>())
            showStripAt(*fastStrip, r->y);
    if (slow && slowStrip)
        if (auto* r = slowStrip->gameObject().getComponent<PowerUpRollerSlideDown>())
            showStripAt(*slowStrip, r->y);
    if (result) result->sprite = iconFor(state->powerUpName(side));
}

}  // namespace tiltaro::botmatch
