/*
 * Fills an app context with the implementations behind its services, for a desktop window or for a
 * headless run, and finds the resource folder they read from. The desktop set works with the
 * per-user data folder and the network settings in Vars; the headless set keeps its stores in
 * memory and takes its random seed from the caller. Both share the Box2D physics and the local
 * ads.
 */
#include "app/Services.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "core/ProfileStore.h"
#include "core/Vars.h"
#include "platform/ads/LocalAdsPlatform.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/net/enet/EnetTransport.h"
#include "platform/physics/Box2DWorld.h"
#include "platform/storage/CredentialStoreFactory.h"
#include "platform/storage/FilePreferences.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/MemoryPreferences.h"

namespace tiltaro::app {

void installDesktopServices(AppContext& app, const DesktopPaths& paths) {
    app.resourceDir = paths.resourceDir;
    app.setPhysics(std::make_unique<Box2DWorld>(app));
    app.setAudio(makeOpenAlAudio(paths.resourceDir, app.log()));
    app.setPreferences(std::make_unique<FilePreferences>(paths.dataDir + "/prefs.json", app.log()));
    app.setCredentials(makeCredentialStore(paths.dataDir, app.log()));
    app.setHttp(std::make_unique<CurlHttpClient>());
    app.setAds(std::make_unique<LocalAdsPlatform>(app));
    app.registry().install<IAnalytics>(
        std::make_unique<LocalAnalytics>(paths.dataDir + "/analytics.jsonl", app.log()));
    // Vars must hold the loaded settings by now, since the room service values are read here;
    // GameMain loads the settings file first for that reason.
    const core::Vars& vars = core::vars(app);
    NetSettings net{vars.roomServiceAddress, vars.roomAppId};
    net.serviceKey = vars.roomServiceKey;
    app.setNetwork(makeEnetNetwork(app, std::move(net)));
}

FakeHttpClient& installHeadlessServices(AppContext& app, const std::string& resourceDir,
                                        uint64_t seed) {
    app.resourceDir = resourceDir;
    app.random().seed(seed);
    // A fixed clock keeps every run with the same seed the same.
    app.time().utcClock = [&app] {
        // The time moves only with unscaledTime, cut to whole milliseconds: at 2.5 s the clock
        // stands 2500 ms after its fixed start.
        return std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)) +
               std::chrono::milliseconds(static_cast<long long>(app.time().unscaledTime * 1000.0));
    };
    app.setDevice(std::make_unique<HeadlessDevice>());
    app.setPhysics(std::make_unique<Box2DWorld>(app));
    app.setAudio(makeNullAudio(resourceDir, app.log()));
    app.setPreferences(std::make_unique<MemoryPreferences>());
    app.setCredentials(std::make_unique<MemoryCredentialStore>());
    auto http = std::make_unique<FakeHttpClient>();
    // Taken before the move, which leaves the local pointer null. The context owns the client, so
    // the returned reference is good only as long as the context keeps it.
    FakeHttpClient& ref = *http;
    app.setHttp(std::move(http));
    app.setAds(std::make_unique<LocalAdsPlatform>(app));
    return ref;
}

std::string defaultResourceDir(const char* argv0) {
    // A non-empty value is returned as it stands, without a look at whether the folder exists.
    if (const char* env = std::getenv("TILTARO_RESOURCES"); env && *env) return env;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link names the running binary even when argv[0] is a bare command name found through
    // PATH. If it cannot be read, argv[0] is resolved against the working directory instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // The build puts the pack at <build>/resources; executables live one or two folders below.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        // Asking for the images folder inside passes over an unrelated "resources" folder. For
        // /p/build/bin/tiltaro the loop tries /p/build/bin, then /p/build, and so on up, stopping
        // before the root.
        if (fs::exists(dir / "resources" / "images", ec)) return (dir / "resources").string();
    }
    // Last resort, relative to the working directory.
    return "resources";
}

}  // namespace tiltaro::app
