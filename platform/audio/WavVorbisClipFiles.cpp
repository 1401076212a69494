// Clip decoding for the browser build: WAV through SDL, Ogg Vorbis through libvorbisfile (the web
// pack ships the long loops as Vorbis to keep the download small).
#include <cstring>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include "platform/audio/ClipFiles.h"

namespace tiltaro {

namespace {

// The match is case-sensitive, and every path that fails it is read as WAV.
bool isOgg(const std::string& path) { return path.size() > 4 && path.ends_with(".ogg"); }

struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    explicit VorbisFile(const std::string& path) { open = ov_fopen(path.c_str(), &file) == 0; }
    ~VorbisFile() {
        // ov_clear also closes the file that ov_fopen opened, and it may run only after a
        // successful open.
        if (open) ov_clear(&file);
    }
};

std::optional<DecodedClip> decodeVorbis(const std::string& path, std::string& error) {
    VorbisFile f(path);
    if (!f.open) {
        error = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&f.file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        error = "only mono and stereo Vorbis clips are played";
        return std::nullopt;
    }
    DecodedClip clip;
    clip.channels = info->channels;
    clip.sampleRate = static_cast<int>(info->rate);
    const ogg_int64_t frames = ov_pcm_total(&f.file, -1);
    // The total is only a hint for reserving memory and may be negative when unknown; the read
    // loop decides the real length.
    if (frames > 0) clip.samples.reserve(static_cast<size_t>(frames) * clip.channels);
    char buffer[8192];
    int section = 0;
    while (true) {
        // The arguments ask for little-endian, 2-byte, signed samples, which is what the cast to
        // int16_t below relies on. One call may return less than a full buffer.
        long got = ov_read(&f.file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            // A damaged page: what was decoded so far still plays.
            if (got == OV_HOLE) continue;
            break;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer);
        // The count is in bytes, so 4096 bytes add 2048 samples.
        clip.samples.insert(clip.samples.end(), samples, samples + got / 2);
    }
    // Keeps whole frames only: 2049 stereo samples become 2048.
    clip.samples.resize(clip.samples.size() - clip.samples.size() % clip.channels);
    return clip;
}

// Loads the file with SDL and converts it to native 16-bit samples. SDL owns the loaded data, so
// each path after a successful load must free it once.
std::optional<DecodedClip> decodeWav(const std::string& path, std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    if (spec.channels < 1 || spec.channels > 2) {
        SDL_FreeWAV(data);
        error = std::to_string(spec.channels) + " channels; only mono and stereo clips are played";
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format can change.
    const int build = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        spec.channels, spec.freq);
    if (build < 0) {
        SDL_FreeWAV(data);
        error = SDL_GetError();
        return std::nullopt;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes of 8-bit sound end as 2000.
    std::vector<Uint8> bytes(static_cast<size_t>(length) * (cvt.needed ? cvt.len_mult : 1));
    std::copy(data, data + length, bytes.begin());
    SDL_FreeWAV(data);
    size_t converted = length;
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return std::nullopt;
        }
        converted = static_cast<size_t>(cvt.len_cvt);
    }
    DecodedClip clip;
    clip.channels = spec.channels;
    clip.sampleRate = spec.freq;
    // Rounds down to whole frames: 1003 stereo bytes hold 501 samples, of which 500 are kept.
    clip.samples.resize(converted / 2 / clip.channels * clip.channels);
    std::memcpy(clip.samples.data(), bytes.data(), clip.samples.size() * 2);
    return clip;
}

}  // namespace

std::optional<float> readClipSeconds(const std::string& path) {
    if (isOgg(path)) {
        VorbisFile f(path);
        if (!f.open) return std::nullopt;
        const double seconds = ov_time_total(&f.file, -1);
        // A negative total is libvorbisfile's error value, not a length.
        return seconds >= 0 ? std::optional<float>(static_cast<float>(seconds)) : std::nullopt;
    }
    std::string error;
    // A WAV is decoded in full just to learn its length, so this costs as much as decodeClip(),
    // while the Vorbis branch decodes no samples.
    auto clip = decodeWav(path, error);
    if (!clip) return std::nullopt;
    return clip->seconds();
}

std::optional<DecodedClip> decodeClip(const std::string& path, std::string& error) {
    return isOgg(path) ? decodeVorbis(path, error) : decodeWav(path, error);
}

}  // namespace tiltaro
