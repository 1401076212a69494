// The sound output of one app context. Sound sources (AudioSource components) play clips by
// resource name through it. A global pause stops or resumes every sound together.
#pragma once

#include <cstdint>
#include <string>

namespace tiltaro {

using VoiceId = uint32_t;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Starts a clip at a start offset (seconds); 0 when the clip cannot be played (logged).
    virtual VoiceId play(const std::string& clip, float volume, float pitch, bool loop,
                         float startTime) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Playback position in seconds.
    virtual float position(VoiceId voice) const = 0;
    // Length of a clip in seconds; 0 when unknown.
    virtual float clipLength(const std::string& clip) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Advances voices that the device clocks itself (the headless device uses game frames).
    virtual void update(float /*dt*/) {}
};

}  // namespace tiltaro
