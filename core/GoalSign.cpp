/*
 * Runs a goal sign as a chain of two frame-by-frame tasks: Show activates the object and starts
 * Grow, Grow hands over to FadeOut, and FadeOut ends in Hide. The static helpers go through the
 * component when there is one and otherwise only switch the object on or off.
 */
#include "core/GoalSign.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::core {

void GoalSign::Show() {
    gameObject().setActive(true);
    startTask(Grow());
}

void GoalSign::Hide() {
    // Grow changes only the scale, so without this reset the next showing would start at the
    // faded-out opacity.
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>())
        sprite->color = sprite->color.withAlpha(1.0f);
    gameObject().setActive(false);
}

void GoalSign::showOn(GameObject* sign) {
    if (!sign) return;
    if (auto* s = sign->getComponent<GoalSign>())
        s->Show();
    else
        sign->setActive(true);
}

void GoalSign::hideOn(GameObject* sign) {
    if (!sign) return;
    if (auto* s = sign->getComponent<GoalSign>())
        s->Hide();
    else
        sign->setActive(false);
}

Task GoalSign::Grow() {
    float elapsed = 0.0f;
    while (elapsed < kGrowSeconds) {
        elapsed += deltaTime();
        // Halfway, 0.15 / 0.3 gives scale 0.5; the clamp stops a long frame from overshooting full
        // size.
        float s = std::clamp(elapsed / kGrowSeconds, 0.0f, 1.0f);
        transform().localScale = {s, s, s};
        co_await nextFrame();
    }
    startTask(FadeOut());
}

Task GoalSign::FadeOut() {
    float elapsed = 0.0f;
    while (elapsed < kFadeSeconds) {
        elapsed += deltaTime();
        if (auto* sprite = gameObject().getComponent<SpriteRenderer>())
            sprite->color =
                sprite->color.withAlpha(std::clamp(1.0f - elapsed / kFadeSeconds, 0.0f, 1.0f));
        co_await nextFrame();
    }
    Hide();
}

}  // namespace tiltaro::core
