// Clip files by resource name, shared by every decoder.
#include <filesystem>

#include "platform/audio/ClipFiles.h"

namespace tiltaro {

std::optional<std::string> findClipFile(const std::string& resourceDir, const std::string& clip) {
    // An empty name would otherwise look for files called just ".wav" or ".ogg".
    if (clip.empty()) return std::nullopt;
    for (const char* folder : {"", "sounds/"})
        for (const char* ext : {".wav", ".ogg"}) {
            std::string path = resourceDir + "/";
            path.append(folder).append(clip).append(ext);
            // With an error code the check does not throw; a path that cannot be examined counts
            // as missing and the search goes on.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    return std::nullopt;
}

}  // namespace tiltaro
