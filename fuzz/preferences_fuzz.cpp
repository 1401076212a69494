// The game's preferences file: any file contents, no crash; the store opens,
// and a value written afterwards reads back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/storage/FilePreferences.h"

namespace {

std::string folder() {
    // Built once per process. The process id in the name keeps fuzzers that run side by side out
    // of each other's files.
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string d = std::string(base && *base ? base : "/tmp") + "/tiltaro-prefs-fuzz-" +
                        std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = folder();
    const std::string path = dir + "/prefs.json";
    {
        // The block closes the stream, so the bytes are on file before the store opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        // The store has its own block too, so it is destroyed before the folder is emptied.
        tiltaro::Log log;
        tiltaro::FilePreferences prefs(path, log);
        prefs.setString("fuzz", "value");
        if (prefs.getString("fuzz") != "value") std::abort();
    }
    // Clears whatever the run left behind, so that the next input does not meet files from this
    // one.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(e.path(), ec);
    return 0;
}
