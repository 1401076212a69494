#include "platform/audio/AudioSource.h"

#include "platform/engine/AppContext.h"

namespace tiltaro {

namespace {
IAudioDevice* deviceOf(AppContext& app) {
    // The audio device is optional for tests that only count plays.
    return app.hasAudio() ? &app.audio() : nullptr;
}
}  // namespace

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    ++playCount_;
    IAudioDevice* d = deviceOf(app());
    if (!d) return;
    if (voice_) d->stop(voice_);
    voice_ = d->play(clip, volume, pitch, loop, time);
}

void AudioSource::stop() {
    IAudioDevice* d = deviceOf(app());
    if (d && voice_) d->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    IAudioDevice* d = deviceOf(app());
    return d && voice_ && d->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (IAudioDevice* d = deviceOf(app()); d && voice_) d->setVolume(voice_, v);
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
