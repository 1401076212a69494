// The game's real window at 60 frames a second: the bot match played by the automatic player for
// some seconds, with the software renderer or the GPU one (under Xvfb that is Mesa's llvmpipe).
// Prints frames per second, the CPU cores the whole process used (every thread counted), CPU time
// per frame and where the resident memory sits. Needs a display: run-window-bench.sh starts Xvfb.
//   window_bench [--renderer software|gpu|auto] [--seconds S] [--size WxH]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <malloc.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include "app/Scenes.h"
#include "app/Services.h"
#include "app/sim/AutoPlayer.h"
#include "platform/engine/AppContext.h"
#include "platform/render/sdl/WindowHost.h"
#include "platform/storage/Preferences.h"

using namespace tiltaro;

namespace {

// User plus system time of the whole process so far, all threads together. Only the difference
// between two calls is meaningful as a measurement.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Returns the number after "key:" in the process status, or 0 when the key is absent. The colon
// keeps a key from matching a longer one, and atol skips the padding and stops at the unit.
long statusKib(const std::string& key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// Resident kilobytes per kind of mapping.
std::map<std::string, long> residentByKind() {
    // smaps gives each mapping a header line followed by its field lines, so `kind` remembers the
    // last header and the Rss line after it is added to that kind.
    std::map<std::string, long> out;
    std::ifstream f("/proc/self/smaps");
    std::string line, kind = "other";
    while (std::getline(f, line)) {
        // A header starts with a hexadecimal address range such as 7f12a000-7f12b000, so its dash
        // comes early. A field such as AnonHugePages also starts with a hex digit but has no dash
        // there.
        if (line.find('-') < 16 && line.find(' ') != std::string::npos && std::isxdigit(line[0])) {
            // The path begins at the first slash of the header. Mappings without a file leave both
            // path and file empty.
            const size_t slash = line.find('/');
            const std::string path = slash == std::string::npos ? "" : line.substr(slash);
            const std::string file = path.substr(path.find_last_of('/') + 1);
            // The first match wins, so the order matters: libGL and libLLVM files also contain
            // ".so" and must be tested before the general library case. Bracketed names other than
            // heap and stack, such as [vdso], fall through to "other".
            if (line.find("[heap]") != std::string::npos ||
                (path.empty() && line.find('[') == std::string::npos))
                kind = "heap and anonymous (images, layers, sounds, malloc)";
            else if (line.find("[stack") != std::string::npos)
                kind = "stacks";
            else if (path.find("SYSV") != std::string::npos)
                kind = "X shared-memory image";
            else if (file.rfind("libLLVM", 0) == 0)
                kind = "libLLVM (Mesa's shader compiler)";
            else if (path.find("/dri/") != std::string::npos || file.rfind("libGL", 0) == 0 ||
                     file.rfind("libgallium", 0) == 0 || file.rfind("libglapi", 0) == 0 ||
                     file.rfind("libEGL", 0) == 0)
                kind = "Mesa and GL libraries";
            else if (file.find(".so") != std::string::npos)
                kind = "other shared libraries";
            else if (!path.empty())
                kind = "mapped files (executable, fonts, locale)";
            else
                kind = "other";
            continue;
        }
        if (line.rfind("Rss:", 0) == 0) out[kind] += std::atol(line.c_str() + 4);
    }
    return out;
}

int runBench(int argc, char** argv) {
    std::string choice = "auto";
    double seconds = 10.0;
    // These stay in force if --size cannot be read, and a size with only its first number changes
    // the width alone.
    int width = 450, height = 800;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc)
            choice = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    WindowOptions options;
    options.width = width;
    options.height = height;
    // Any word other than software or gpu selects Auto.
    options.renderer = choice == "software" ? RendererChoice::Software
                       : choice == "gpu"    ? RendererChoice::Gpu
                                            : RendererChoice::Auto;

    AppContext app;
    app.log().setEcho(false);
    const std::string resources = app::defaultResourceDir(argv[0]);
    // The process id in the name keeps runs at the same time from sharing saved data, and the
    // directory is removed at the end.
    const std::string data = std::filesystem::temp_directory_path() /
                             ("tiltaro-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    app.resourceDir = resources;
    WindowHost host(app, options);
    if (!host.open()) {
        std::cerr << "window_bench: no window (is a display available?)\n";
        return 1;
    }
    app::installDesktopServices(app, {resources, data});
    // Scenes are registered before the first loadScene asks for one.
    app::registerGameScenes(app);
    // The way a player gets there: the menu (its objects stay), then a random match.
    app.loadScene(core::scene::kMenu);
    app.tick(1.0f / 60.0f);
    app.prefs().setString("randomHostJoin", "random");
    app.loadScene(core::scene::kBotMatch);
    app::AutoPlayer player(app, {0.6f, 0.6f}, 7);
    long frames = 0;
    // The host owns the frame loop, so the automatic player takes its turn and frames are counted
    // through this hook. It holds references to both, which outlive the two runs below.
    host.setBeforeTick([&] {
        player.beforeFrame();
        ++frames;
    });

    host.run(2.0);  // images loaded, caches and layers built
    // Frames, CPU time and clock are all noted after the warm-up, so its cost stays out of the
    // rates. If the count goes from 120 to 720, 600 frames were measured.
    const long frames0 = frames;
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    host.run(seconds);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // CPU time covers the same stretch as the wall time, and the report is built only after both
    // are taken.
    const double cpu = cpuSeconds() - cpu0;
    const long measured = frames - frames0;

    nlohmann::json out;
    out["renderer"] = host.rendererName();
    out["size"] = std::to_string(width) + "x" + std::to_string(height);
    out["frames_per_second"] = measured / wall;
    // 5 CPU seconds over 10 wall seconds is 0.5 cores. Several busy threads can push this above 1.
    out["cpu_cores"] = cpu / wall;
    // The guard avoids dividing by zero when no frame ran.
    out["cpu_ms_per_frame"] = measured ? cpu * 1e3 / measured : 0.0;
    out["rss_mib"] = statusKib("VmRSS") / 1024.0;
    // The peak covers the process's whole life, including loading and warm-up, not just the
    // measured stretch.
    out["peak_rss_mib"] = statusKib("VmHWM") / 1024.0;
    // A plain count despite the helper's name, so it is not scaled.
    out["threads"] = statusKib("Threads");
    // uordblks is the bytes malloc has handed out, not resident pages, so it need not agree with
    // the resident figures.
    const struct mallinfo2 heap = mallinfo2();
    out["malloc_in_use_mib"] = heap.uordblks / 1048576.0;
    for (const auto& [kind, kib] : residentByKind()) out["rss_by_kind_mib"][kind] = kib / 1024.0;
    std::cout << out.dump(2) << std::endl;
    // With an error code, a failed clean-up does not throw, and the run still succeeds once its
    // figures are printed.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}

}  // namespace

// What the run throws (an unreadable file, a refused argument) ends it with a message.
int main(int argc, char** argv) {
    try {
        return runBench(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "window_bench: " << e.what() << "\n";
        return 1;
    }
}
