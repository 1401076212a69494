// The one music player of the app. It survives scene loads and the first one created keeps playing:
// a copy brought by a later menu load is destroyed at once. An online match fades it out; the next
// menu start plays it again from the beginning.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
}

namespace tiltaro::presentation {

class MenuMusic : public Component {
public:
    static constexpr float kVolume = 0.4f;
    static constexpr float kFadeSeconds = 3.5f;

    AudioSource* music = nullptr;

    static MenuMusic* Instance(AppContext& app);

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Plays from the beginning at kVolume unless it is already playing at least that loud.
    void StartMusic();
    // Down to silence over kFadeSeconds; the music keeps playing.
    void FadeOut();

private:
    Task fade();
};

// In the menu scene: (re)starts the music and silences the classroom ambience.
class StartMusic : public Component {
public:
    void start() override;
};

}  // namespace tiltaro::presentation
