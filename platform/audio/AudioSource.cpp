/*
 * Keeps at most one voice on the audio device for each source. play() starts it and stores its id,
 * through which the later calls act on it. Player levels reach a running voice by polling:
 * update() compares the mix's version with the one last applied and sends the volume again only
 * when they differ. Without a device, plays are still counted but nothing sounds.
 */
#include "platform/audio/AudioSource.h"

#include "platform/engine/AppContext.h"

namespace tiltaro {

namespace {
IAudioDevice* deviceOf(AppContext& app) {
    // The audio device is optional for tests that only count plays.
    return app.hasAudio() ? &app.audio() : nullptr;
}
}  // namespace

void AudioMix::set(SoundGroup group, float level) {
    const float v = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
    (group == SoundGroup::Music ? music : effects) = v;
    ++version;
}

// A source at volume 0.5 in a group set to 0.4 plays at 0.2.
float AudioSource::mixed(float v) const { return v * app().service<AudioMix>().level(group); }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    ++playCount_;
    IAudioDevice* d = deviceOf(app());
    if (!d) return;
    // The old voice must end before its id is overwritten, or nothing here could stop it later.
    if (voice_) d->stop(voice_);
    mixVersion_ = app().service<AudioMix>().version;
    voice_ = d->play(clip, mixed(volume), pitch, loop, time);
}

void AudioSource::stop() {
    IAudioDevice* d = deviceOf(app());
    if (d && voice_) d->stop(voice_);
    // Zero means no voice, so a second stop(), as when onDestroy() follows onDisable(), does
    // nothing.
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    IAudioDevice* d = deviceOf(app());
    return d && voice_ && d->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (IAudioDevice* d = deviceOf(app()); d && voice_) d->setVolume(voice_, mixed(v));
}

void AudioSource::update() {
    const uint64_t version = app().service<AudioMix>().version;
    if (version == mixVersion_) return;
    mixVersion_ = version;
    if (IAudioDevice* d = deviceOf(app()); d && voice_) d->setVolume(voice_, mixed(volume));
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (IAudioDevice* d = deviceOf(app()); d && voice_) d->setPitch(voice_, p);
}

void AudioSource::onDisable() {
    // A sound source on an object that is switched off falls silent.
    stop();
}

void AudioSource::onDestroy() { stop(); }

}  // namespace tiltaro
