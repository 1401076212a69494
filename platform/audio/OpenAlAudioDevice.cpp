/*
 * Plays clips through OpenAL: the first use of a clip decodes it into a buffer that is kept until
 * the device is destroyed, and each play() attaches that buffer to a source of its own. Sources
 * whose sound has ended are deleted by update() or by the next play(), after which their ids are
 * simply unknown. OpenAL calls act on the current context, so methods select this device's context
 * before touching a source or buffer. If no output can be opened, the factory hands out the silent
 * device instead.
 */
#include "platform/audio/OpenAlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/ClipFiles.h"
#include "platform/audio/NullAudioDevice.h"

namespace tiltaro {

namespace {

class OpenAlAudioDevice : public IAudioDevice {
public:
    // Takes ownership of the device and the context; the destructor frees both.
    OpenAlAudioDevice(std::string resourceDir, Log& log, ALCdevice* device, ALCcontext* context)
        : resourceDir_(std::move(resourceDir)), log_(log), device_(device), context_(context) {}

    ~OpenAlAudioDevice() override {
        makeCurrent();
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
        for (auto& [name, b] : buffers_)
            if (b.buffer) alDeleteBuffers(1, &b.buffer);
        // The context must not be current when it is destroyed, and the device can be closed only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    VoiceId play(const std::string& clip, float volume, float pitch, bool loop,
                 float startTime) override {
        makeCurrent();
        // Sources are a limited resource, so finished ones are given back before a new one is
        // requested.
        reclaimFinished();
        const Buffer& b = bufferFor(clip);
        if (!b.buffer) return 0;
        float offset = std::max(0.0f, startTime);
        // A loop started at 5 s in a 2 s clip begins at 1 s. The length check avoids a modulo by
        // zero.
        if (loop && b.seconds > 0.0f) offset = std::fmod(offset, b.seconds);
        VoiceId id = nextId();
        // The id is valid but has no voice behind it, so isPlaying() is false for it and stop()
        // does nothing.
        if (!loop && offset >= b.seconds) return id;  // started past its end: already over

        ALuint source = 0;
        // Clears any earlier error, so that the check below reports on alGenSources() alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            log_.error("Audio: no free voice to play \"" + clip + "\"");
            return 0;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(b.buffer));
        alSourcef(source, AL_GAIN, std::max(0.0f, volume));
        alSourcef(source, AL_PITCH, std::max(0.0f, pitch));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_SEC_OFFSET, offset);
        alSourcePlay(source);
        // A sound started during the global pause is played and then paused at once:
        // setPaused(false) resumes only sources in the paused state, so one left unstarted would
        // stay silent.
        if (paused_) alSourcePause(source);
        voices_.emplace(id, Voice{source});
        return id;
    }

    void stop(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        makeCurrent();
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    void setVolume(VoiceId voice, float volume) override {
        if (auto* v = find(voice)) {
            makeCurrent();
            alSourcef(v->source, AL_GAIN, std::max(0.0f, volume));
        }
    }

    void setPitch(VoiceId voice, float pitch) override {
        if (auto* v = find(voice)) {
            makeCurrent();
            alSourcef(v->source, AL_PITCH, std::max(0.0f, pitch));
        }
    }

    bool isPlaying(VoiceId voice) const override {
        const Voice* v = find(voice);
        if (!v) return false;
        ALint state = stateOf(*v);
        // A voice held by the global pause still counts as playing.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    float position(VoiceId voice) const override {
        const Voice* v = find(voice);
        if (!v) return 0.0f;
        makeCurrent();
        ALfloat seconds = 0.0f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    float clipLength(const std::string& clip) override {
        makeCurrent();
        return bufferFor(clip).seconds;
    }

    void setPaused(bool paused) override {
        // Repeating the current setting leaves the sources untouched.
        if (paused == paused_) return;
        paused_ = paused;
        makeCurrent();
        // The state decides for each voice: alSourcePlay() continues a paused source where it
        // stopped, but would start a finished one again from the beginning.
        for (auto& [id, v] : voices_) {
            ALint state = stateOf(v);
            if (paused && state == AL_PLAYING)
                alSourcePause(v.source);
            else if (!paused && state == AL_PAUSED)
                alSourcePlay(v.source);
        }
    }

    bool paused() const override { return paused_; }

    void update(float) override {
        makeCurrent();
        reclaimFinished();
    }

private:
    struct Voice {
        ALuint source = 0;
    };
    struct Buffer {
        ALuint buffer = 0;  // 0: the clip could not be loaded (logged once)
        float seconds = 0.0f;
    };

    void makeCurrent() const {
        // Several app contexts may each hold a device in one process.
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    ALint stateOf(const Voice& v) const {
        makeCurrent();
        // If the query fails, the voice reads as stopped and is reclaimed like a finished one.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    Voice* find(VoiceId id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }
    const Voice* find(VoiceId id) const {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // Hands out ids from 1 upwards and skips 0 on wrap-around, as play() returns 0 for failure.
    VoiceId nextId() {
        VoiceId id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        return id;
    }

    // Deletes only stopped sources; paused ones are kept so they can resume.
    void reclaimFinished() {
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (stateOf(it->second) == AL_STOPPED) {
                alDeleteSources(1, &it->second.source);
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns the cached buffer of a clip, loading it on first use. The reference stays valid
    // while other clips are added, since std::map does not move its elements.
    const Buffer& bufferFor(const std::string& clip) {
        auto it = buffers_.find(clip);
        if (it != buffers_.end()) return it->second;
        // The entry is created before loading, so a clip that fails stays cached with buffer 0 and
        // is neither searched for nor logged again.
        Buffer& b = buffers_[clip];
        auto path = findClipFile(resourceDir_, clip);
        if (!path) {
            log_.error("Audio: no sound file for clip \"" + clip + "\" in " + resourceDir_);
            return b;
        }
        std::string error;
        auto decoded = decodeClip(*path, error);
        if (!decoded) {
            log_.error("Audio: cannot read " + *path + ": " + error);
            return b;
        }
        // Drops older errors; the single check after the upload then covers both creating and
        // filling the buffer.
        alGetError();
        alGenBuffers(1, &b.buffer);
        // OpenAL copies the samples, so the decoded clip may go out of scope. The size is in
        // bytes: 1000 stereo frames are 2000 samples, or 4000 bytes.
        alBufferData(b.buffer, decoded->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     decoded->samples.data(),
                     static_cast<ALsizei>(decoded->samples.size() * sizeof(int16_t)),
                     decoded->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log_.error("Audio: the sound device refused " + *path);
            alDeleteBuffers(1, &b.buffer);
            // Zero marks the clip as unplayable for play() and keeps the destructor from deleting
            // the buffer twice.
            b.buffer = 0;
            return b;
        }
        b.seconds = decoded->seconds();
        return b;
    }

    std::string resourceDir_;
    Log& log_;
    ALCdevice* device_;
    ALCcontext* context_;
    bool paused_ = false;
    VoiceId nextId_ = 1;
    std::map<VoiceId, Voice> voices_;
    std::map<std::string, Buffer> buffers_;
};

}  // namespace

// Opens the system's default output. The caller gets a working device object either way, so it
// need not handle a machine without sound.
std::unique_ptr<IAudioDevice> makeOpenAlAudio(const std::string& resourceDir, Log& log) {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context) {
        // The device may have opened although its context failed; nothing owns it yet, so it is
        // closed here.
        if (device) alcCloseDevice(device);
        log.warning("Audio: no sound device could be opened; playing silently");
        return makeNullAudio(resourceDir, log);
    }
    alcMakeContextCurrent(context);
    return std::make_unique<OpenAlAudioDevice>(resourceDir, log, device, context);
}

}  // namespace tiltaro
