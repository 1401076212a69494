// The player's two sound levels, music and effects, in ten steps each: stored under "musicvolume"
// and "effectsvolume" (absent: full) and applied to the app's mix. The sound panel of the menu
// shows them with a minus and a plus each, beside the sound toggle.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::presentation {

inline constexpr int kSoundSteps = 10;

// The stored levels into the app's mix; every scene start that has sound does it.
void restoreSoundLevels(AppContext& app);
// The stored step of a group, 0 to kSoundSteps.
int soundStep(AppContext& app, SoundGroup group);

class SoundSettings : public Component {
public:
    GameObject* Panel = nullptr;
    // The sound toggle's two buttons inside the panel.
    GameObject *VolumeUpButton = nullptr, *VolumeDownButton = nullptr;
    Slider *MusicBar = nullptr, *EffectsBar = nullptr;
    Text *MusicValue = nullptr, *EffectsValue = nullptr;

    void start() override;
    void Open();
    void Close();
    // One step down or up, stored and heard at once.
    void Step(SoundGroup group, int by);

private:
    void show();
};

// A sound button's picture: the speaker while sound is on, the crossed one while it is off.
class SoundIcon : public Component {
public:
    GameObject* OnWhileUp = nullptr;  // shown while sound is on
    void lateUpdate() override;
};

}  // namespace tiltaro::presentation
