/*
 * Adds up frame time and, at every full step, writes the text picked by dots and moves the index
 * on, wrapping from 2 to 0.
 */
#include "presentation/LoadingTextAnimator.h"

#include "platform/ui/Widgets.h"

namespace tiltaro::presentation {

void LoadingTextAnimator::onEnable() {
    time = 0.0f;
    dots = 0;
}

void LoadingTextAnimator::update() {
    time += deltaTime();
    if (time < kStepSeconds) return;
    static const char* const kTexts[] = {"Loading.", "Loading..", "Loading..."};
    if (LoadingText) LoadingText->setText(kTexts[dots]);
    dots = (dots + 1) % 3;
    // Dropping the overshoot makes a step last whole frames: at 0.15 s per frame the text changes
    // every 0.3 s.
    time = 0.0f;
}

}  // namespace tiltaro::presentation
