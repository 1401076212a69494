// A resource folder with a few generated clips.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

namespace tiltaro::testing {

// Writes a quiet sine and creates the parent folders first. Returns false when the file cannot be
// opened for writing in that format.
inline bool writeTone(const std::string& path, float seconds, int rate, int channels, int format) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = static_cast<sf_count_t>(seconds * rate);
    // A frame holds one sample per channel: 2 s at 22050 Hz in stereo is 44100 frames and 88200
    // floats.
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return true;
}

class SoundFolder {
public:
    SoundFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tiltaro-sounds-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer. Each instance gets a
        // folder of its own.
        dir_ = ::mkdtemp(pattern.data());
        writeTone(dir_ + "/sounds/beep.wav", 0.5f, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        writeTone(dir_ + "/music/menu.ogg", 2.0f, 22050, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        std::filesystem::create_directories(dir_ + "/sounds");
        std::FILE* junk = std::fopen((dir_ + "/sounds/broken.wav").c_str(), "wb");
        // Begins like a wave file but has no valid header, so the clip exists and still cannot be
        // opened as sound.
        std::fputs("RIFF not really a wave", junk);
        std::fclose(junk);
    }
    ~SoundFolder() {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace tiltaro::testing
