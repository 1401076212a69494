// A sound source on an object: one clip (by resource name) with volume, pitch and start time.
#pragma once

#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Component.h"

namespace tiltaro {

class AudioSource : public Component {
public:
    std::string clip;  // resource name, e.g. "sounds/hit_desk"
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

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    VoiceId voice_ = 0;
    int playCount_ = 0;
};

}  // namespace tiltaro
