/*
 * Counts frame time down from kSeconds, shows the rest as whole seconds, and at zero asks the
 * registered match flow to close the ad. The first enable registers the instance and arms the
 * countdown.
 */
#include "presentation/VideoAdController.h"

#include <cmath>
#include <string>

#include "core/MatchFlow.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::presentation {

VideoAdController* VideoAdController::Instance(AppContext& app) {
    return app.instance<VideoAdController>();
}

void VideoAdController::onEnable() {
    // A later enable resumes the countdown where it stood.
    if (activated_) return;
    activated_ = true;
    app().setInstance(this);
    countdown = kSeconds;
}

void VideoAdController::onDestroy() {
    if (app().instance<VideoAdController>() == this) app().setInstance<VideoAdController>(nullptr);
}

void VideoAdController::update() {
    countdown -= deltaTime();
    // Rounded up, so 19.2 s left shows 20, and 0 appears once the time has run out.
    if (CountDown) CountDown->setText(std::to_string(static_cast<int>(std::ceil(countdown))));
    if (countdown > 0.0f) return;
    // Repeats every frame while the screen stays up; the match leaves the scene at the first.
    if (auto* match = app().registry().find<core::IMatchFlow>()) match->CloseVideoAd();
}

}  // namespace tiltaro::presentation
