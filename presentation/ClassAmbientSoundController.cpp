#include "presentation/ClassAmbientSoundController.h"

#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::presentation {

namespace {
// Draws of its own: the classroom's pitch and start must not shift the draws of the match.
struct AmbienceDraws {
    Random random{0xC1A55u};
};
}  // namespace

void ClassAmbientSoundController::awake() {
    app().dontDestroyOnLoad(gameObject());
    // The older copy may be switched off (the menu does that), so it is tracked here, not looked
    // up.
    if (auto* older = app().instance<ClassAmbientSoundController>(); older && older != this)
        app().destroy(older->gameObject());
    app().setInstance(this);
}

void ClassAmbientSoundController::onDestroy() {
    if (app().instance<ClassAmbientSoundController>() == this)
        app().setInstance<ClassAmbientSoundController>(nullptr);
}

void ClassAmbientSoundController::onEnable() {
    Random& draws = app().service<AmbienceDraws>().random;
    pitch = draws.rangeFloat(0.85f, 1.15f);
    time = draws.rangeFloat(0.0f, 15.0f);
    if (!AmbientSound) return;
    // A clip shorter than the offset starts where the offset falls in its loop.
    float start = time;
    if (app().hasAudio()) {
        const float length = app().audio().clipLength(AmbientSound->clip);
        if (length > 0.0f) start = std::fmod(start, length);
    }
    AmbientSound->time = start;
    AmbientSound->setPitch(pitch);
    AmbientSound->play();
}

void ClassAmbientSoundController::onDisable() {
    if (AmbientSound) AmbientSound->stop();
}

}  // namespace tiltaro::presentation
