/*
 * Reads sound files through libsndfile, either for their length or as whole 16-bit clips. Both
 * readers open the file through a small owner that closes it on every return path.
 */
#include "platform/audio/ClipFiles.h"

#include <sndfile.h>

namespace tiltaro {

namespace {

struct SndFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    explicit SndFile(const std::string& path) { file = sf_open(path.c_str(), SFM_READ, &info); }
    ~SndFile() {
        if (file) sf_close(file);
    }
    bool valid() const {
        return file && info.samplerate > 0 && info.channels > 0 && info.frames >= 0;
    }
};

}  // namespace

std::optional<float> readClipSeconds(const std::string& path) {
    SndFile f(path);
    if (!f.valid()) return std::nullopt;
    // Divided as doubles before narrowing: 66150 frames at 44100 Hz give 1.5 s.
    return static_cast<float>(static_cast<double>(f.info.frames) / f.info.samplerate);
}

std::optional<DecodedClip> decodeClip(const std::string& path, std::string& error) {
    SndFile f(path);
    if (!f.valid()) {
        // With a null handle, sf_strerror tells why the last open failed.
        error = sf_strerror(f.file);
        return std::nullopt;
    }
    if (f.info.channels > 2) {
        error =
            std::to_string(f.info.channels) + " channels; only mono and stereo clips are played";
        return std::nullopt;
    }
    DecodedClip clip;
    clip.channels = f.info.channels;
    clip.sampleRate = f.info.samplerate;
    clip.samples.resize(static_cast<size_t>(f.info.frames) * f.info.channels);
    sf_count_t got = sf_readf_short(f.file, clip.samples.data(), f.info.frames);
    // Trims to the frames really read: a stereo header promising 1000 frames reserves 2000
    // samples, and 900 frames read leave 1800.
    clip.samples.resize(static_cast<size_t>(got < 0 ? 0 : got) * f.info.channels);
    return clip;
}

}  // namespace tiltaro
