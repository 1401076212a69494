#include "presentation/SplashLoader.h"

#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::presentation {

SplashLoader* SplashLoader::Instance(AppContext& app) { return app.instance<SplashLoader>(); }

void SplashLoader::awake() {
    app().setInstance(this);
    SplashTime = core::vars(app()).SplashTime;
}

void SplashLoader::onDestroy() {
    if (Instance(app()) == this) app().setInstance<SplashLoader>(nullptr);
}

// The position is taken before the clock moves on, so the bar never passes 1.
void SplashLoader::update() {
    if (time > SplashTime) return;
    SliderPosition = SplashTime > 0.0f ? time / SplashTime : 1.0f;
    time += deltaTime();
    if (Loader) Loader->setValue(SliderPosition);
}

}  // namespace tiltaro::presentation
