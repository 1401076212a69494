// Finding a clip's sound file by resource name and reading it (libsndfile on the desktop, SDL and
// libvorbisfile in the browser).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tiltaro {

// "<dir>/<clip>.wav|.ogg", then "<dir>/sounds/<clip>.wav|.ogg"; nullopt when none exists.
std::optional<std::string> findClipFile(const std::string& resourceDir, const std::string& clip);

// Length in seconds from the file header; nullopt when the file cannot be read as sound.
std::optional<float> readClipSeconds(const std::string& path);

struct DecodedClip {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int sampleRate = 0;
    float seconds() const {
        if (!channels || !sampleRate) return 0.0f;
        const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
        return float(frames) / float(sampleRate);
    }
};

// Whole clip as 16-bit samples; sets `error` and returns nullopt on failure.
std::optional<DecodedClip> decodeClip(const std::string& path, std::string& error);

}  // namespace tiltaro
