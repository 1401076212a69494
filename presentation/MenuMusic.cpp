/*
 * Keeps one player registered as the app's instance and drives its volume. awake() settles which
 * copy stays, StartMusic() brings the music to full volume, and FadeOut() hands the way down to a
 * task that runs frame by frame. Both stop running tasks first, so two of them do not compete for
 * the volume.
 */
#include "presentation/MenuMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::presentation {

MenuMusic* MenuMusic::Instance(AppContext& app) { return app.instance<MenuMusic>(); }

void MenuMusic::awake() {
    app().dontDestroyOnLoad(gameObject());
    if (MenuMusic* first = Instance(app()); first && first != this) {
        app().destroy(gameObject());
        return;
    }
    app().setInstance(this);
}

void MenuMusic::start() {
    // A copy that lost in awake() must not start a second track.
    if (Instance(app()) == this) StartMusic();
}

void MenuMusic::onDestroy() {
    if (Instance(app()) == this) app().setInstance<MenuMusic>(nullptr);
}

void MenuMusic::StartMusic() {
    if (!music) return;
    // Music that is fading, or has faded to silence, still counts as playing, so the volume
    // decides whether to restart.
    if (music->isPlaying() && music->volume >= kVolume) return;
    stopAllTasks();  // a fade still running would pull it down again
    music->setVolume(kVolume);
    music->time = 0.0f;
    music->play();
}

void MenuMusic::FadeOut() {
    if (!music) return;
    stopAllTasks();
    startTask(fade());
}

Task MenuMusic::fade() {
    const float from = music->volume;
    float elapsed = 0.0f;
    while (true) {
        co_await nextFrame();
        elapsed += deltaTime();
        if (elapsed >= kFadeSeconds) break;
        // Linear from the volume at the start of the fade: from 0.4, after 1.75 of 3.5 s, it is
        // 0.2.
        music->setVolume(from + (0.0f - from) * (elapsed / kFadeSeconds));
    }
    // The loop ends before setting a last value, so silence is set here.
    music->setVolume(0.0f);
}

void StartMusic::start() {
    if (MenuMusic* player = MenuMusic::Instance(app())) player->StartMusic();
    if (GameObject* ambience = app().findWithTag("ambientsounds")) ambience->setActive(false);
}

}  // namespace tiltaro::presentation
