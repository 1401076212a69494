// A sound source on an object: one clip (by resource name) with volume, pitch and start time. It
// plays at its volume times the level the player chose for its group (music or effects).
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Component.h"

namespace tiltaro {

// Which of the player's two volume settings a source follows.
enum class SoundGroup { Effects, Music };

// The player's levels, 0 to 1, for one app; sources follow a change at their next frame.
struct AudioMix {
    float music = 1.0f;
    float effects = 1.0f;
    uint64_t version = 0;  // changes with every level set

    float level(SoundGroup group) const { return group == SoundGroup::Music ? music : effects; }
    void set(SoundGroup group, float level);
};

class AudioSource : public Component {
public:
    std::string clip;  // resource name, e.g. "sounds/hit_desk"
    SoundGroup group = SoundGroup::Effects;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float time = 0.0f;  // start offset of the next play(), seconds

    void play();
    void stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p);
    // Times play() was called; lets tests see a sound was played on a silent device.
    int playCount() const { return playCount_; }
    VoiceId voice() const { return voice_; }

    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    float mixed(float v) const;

    VoiceId voice_ = 0;
    uint64_t mixVersion_ = 0;
    int playCount_ = 0;
};

}  // namespace tiltaro
