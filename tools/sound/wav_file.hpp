// 16-bit mono PCM WAV files at the pack's sample rate.
#pragma once

#include <optional>
#include <string>

#include "synth.hpp"

namespace tiltaro::sound {

bool writeWav(const std::string& path, const Buffer& samples);

struct WavInfo {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  Buffer samples;  // first channel, -1..1
};

// Reads a PCM WAV; nullopt when the file is missing or not a PCM WAV.
std::optional<WavInfo> readWav(const std::string& path);

}  // namespace tiltaro::sound
