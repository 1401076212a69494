// Installs the platform services of an app context: the desktop set (window device, OpenAL,
// files in the per-user data folder, libcurl) or the headless set used by the runner and tests.
#pragma once

#include <cstdint>
#include <string>

namespace tiltaro {
class AppContext;
class FakeHttpClient;
}  // namespace tiltaro

namespace tiltaro::app {

struct DesktopPaths {
    std::string resourceDir;
    std::string dataDir;
};

void installDesktopServices(AppContext& app, const DesktopPaths& paths);

// Memory stores, a silent audio device clocked by the frames, a fake HTTP client that records every
// request, and local ads. Returns the HTTP fake so callers can answer or inspect requests.
FakeHttpClient& installHeadlessServices(AppContext& app, const std::string& resourceDir,
                                        uint64_t seed);

// The resource folder next to the executable (built by the resource pack), or $TILTARO_RESOURCES.
std::string defaultResourceDir(const char* argv0);

}  // namespace tiltaro::app
