// A sound device without output, for tests and the headless runner. It keeps each voice's
// position on the game's clock (update(dt)), honouring pitch, looping and the global pause, and
// takes clip lengths from the files' headers (1 s for a clip whose file is missing).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Log.h"

namespace tiltaro {

class NullAudioDevice : public IAudioDevice {
public:
    NullAudioDevice(std::string resourceDir, Log& log);

    VoiceId play(const std::string& clip, float volume, float pitch, bool loop,
                 float startTime) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool isPlaying(VoiceId voice) const override;
    float position(VoiceId voice) const override;
    float clipLength(const std::string& clip) override;
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void update(float dt) override;

    size_t voiceCount() const { return voices_.size(); }
    // Volume of a voice as last set (0 for an unknown voice).
    float volume(VoiceId voice) const;

private:
    struct Voice {
        float length = 1.0f;
        float position = 0.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };

    std::string resourceDir_;
    Log& log_;
    bool paused_ = false;
    VoiceId nextId_ = 1;
    std::map<VoiceId, Voice> voices_;
    std::map<std::string, float> lengths_;
};

std::unique_ptr<IAudioDevice> makeNullAudio(const std::string& resourceDir, Log& log);

}  // namespace tiltaro
