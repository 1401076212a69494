/*
 * Imitates playback by arithmetic: play() records a voice with a length and a start position, and
 * update() moves it on until it wraps or is removed. A voice counts as playing exactly as long as
 * it is in voices_, so calls with an ended or unknown id have no effect or return zero.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipFiles.h"

namespace tiltaro {

namespace {
// Keeps a voice's length above zero when clipLength() finds none, so the fmod calls are defined
// and a one-shot still ends by itself.
constexpr float kMissingClipSeconds = 1.0f;
}

NullAudioDevice::NullAudioDevice(std::string resourceDir, Log& log)
    : resourceDir_(std::move(resourceDir)), log_(log) {}

float NullAudioDevice::clipLength(const std::string& clip) {
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) return it->second;
    float seconds = 0.0f;
    if (auto path = findClipFile(resourceDir_, clip))
        seconds = readClipSeconds(*path).value_or(0.0f);
    // A length of 0 is cached too, so a missing file is looked for once and stays unknown even if
    // it appears later.
    lengths_.emplace(clip, seconds);
    return seconds;
}

VoiceId NullAudioDevice::play(const std::string& clip, float volume, float pitch, bool loop,
                              float startTime) {
    if (clip.empty()) {
        log_.error("Audio: play() of a sound source without a clip");
        return 0;
    }
    Voice v;
    float known = clipLength(clip);
    v.length = known > 0.0f ? known : kMissingClipSeconds;
    v.position = std::max(0.0f, startTime);
    // A loop started at 2.5 s in a 1 s clip begins at 0.5 s.
    if (loop) v.position = std::fmod(v.position, v.length);
    v.volume = volume;
    v.pitch = std::max(0.0f, pitch);
    v.loop = loop;
    VoiceId id = nextId_++;
    // Zero means "no voice" to callers, so the counter skips it when it wraps around.
    if (nextId_ == 0) nextId_ = 1;
    // A one-shot started past its end is over at once.
    if (loop || v.position < v.length) voices_.emplace(id, v);
    return id;
}

void NullAudioDevice::stop(VoiceId voice) { voices_.erase(voice); }

void NullAudioDevice::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioDevice::setPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.pitch = std::max(0.0f, pitch);
}

bool NullAudioDevice::isPlaying(VoiceId voice) const { return voices_.count(voice) > 0; }

float NullAudioDevice::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.position;
}

float NullAudioDevice::volume(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

void NullAudioDevice::update(float dt) {
    if (paused_ || dt <= 0.0f) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Pitch scales the speed: 0.1 s at pitch 2 advances 0.2 s, and at pitch 0 the voice stands
        // still without ending.
        v.position += dt * v.pitch;
        if (v.loop) {
            v.position = std::fmod(v.position, v.length);
        } else if (v.position >= v.length) {
            // erase() returns the next voice, so the increment below must be skipped.
            it = voices_.erase(it);
            continue;
        }
        ++it;
    }
}

std::unique_ptr<IAudioDevice> makeNullAudio(const std::string& resourceDir, Log& log) {
    return std::make_unique<NullAudioDevice>(resourceDir, log);
}

}  // namespace tiltaro
