// Sound output through OpenAL Soft: clips decoded once with libsndfile and kept as buffers, each
// voice an OpenAL source. The global pause pauses every playing source and resumes exactly those.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Log.h"

namespace tiltaro {

// When no sound device can be opened, logs one warning and returns the silent device instead.
std::unique_ptr<IAudioDevice> makeOpenAlAudio(const std::string& resourceDir, Log& log);

}  // namespace tiltaro
