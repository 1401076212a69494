// Bot-match benchmarks, headless: the cost of one desk-scene frame (physics + game step), a whole
// 110-second match in process and as a whole tiltaro-sim run (start-up included); the balance of
// the match is match_balance's. Figures are ratios measured in this one run (simulated seconds per
// wall second), never targets asserted elsewhere. With --baseline DIR
// (another build, e.g. of the previous commit) the same figures of that build are taken in the
// same run, interleaved round by round, and shown beside these.
//   match_bench [--rounds N] [--baseline BUILD_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/match/BotMatchRun.h"

using namespace tiltaro;
using Clock = std::chrono::steady_clock;

namespace {

struct MatchResult {
    long frames = 0;
    double wallSeconds = 0;
    double simSeconds = 0;
    int playerGoals = 0;
    int botGoals = 0;
    bool finished = false;
};

MatchResult playMatch(const std::string& resources, uint64_t seed, int league, float skill,
                      double limitSeconds) {
    const bench::BotMatchRun run =
        bench::playBotMatch(resources, seed, league, skill, limitSeconds);
    MatchResult r;
    r.frames = run.frames;
    r.wallSeconds = run.wallSeconds;
    r.simSeconds = run.simSeconds;
    r.finished = run.finished;
    if (run.summary.contains("score")) {
        r.playerGoals = run.summary["score"]["player"];
        r.botGoals = run.summary["score"]["bot"];
    }
    return r;
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

extern "C" char** environ;

// Wall seconds of one run of a program, its output thrown away; negative when it failed.
double timeRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? wall : -1.0;
}

// The in-process figure of another build's match_bench (its whole-match part only).
double baselineInProcess(const std::string& bench) {
    std::string cmd = "'" + bench + "' 0 --rounds 1 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1.0;
    std::string text;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, f)) text.append(buf, n);
    if (pclose(f) != 0) return -1.0;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("full_match")) return -1.0;
    return j["full_match"].value("simulated_seconds_per_wall_second", -1.0);
}

// A whole 110-second match as the runner plays it from the command line.
std::vector<std::string> simMatchArgs(const std::string& sim) {
    return {sim,   "--scene", "3", "--auto-player", "0.6", "--seconds",
            "110", "--seed",  "1", "--quiet"};
}

struct BuildFigures {
    std::vector<double> inProcess;  // simulated seconds per wall second
    std::vector<double> process;    // the same for a whole tiltaro-sim run
    std::vector<double> startUp;    // wall seconds of a tiltaro-sim run of no frames
    nlohmann::json json() const {
        return {{"in_process_simulated_seconds_per_wall_second", median(inProcess)},
                {"sim_process_simulated_seconds_per_wall_second", median(process)},
                {"sim_start_up_ms", median(startUp) * 1e3}};
    }
};

void measureSim(const std::string& sim, BuildFigures& f) {
    if (!std::filesystem::exists(sim)) return;
    double wall = timeRun(simMatchArgs(sim));
    if (wall > 0) f.process.push_back(110.0 / wall);
    double start = timeRun({sim, "--frames", "0", "--quiet"});
    if (start > 0) f.startUp.push_back(start);
}

int runBench(int argc, char** argv) {
    int rounds = 7;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            baseline = argv[++i];
    }
    std::string resources = app::defaultResourceDir(argv[0]);
    namespace fs = std::filesystem;
    const fs::path build =
        fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    nlohmann::json out;

    // One whole match, as played: clocks, both sides' turns, the end sequence; the median of
    // several rounds, each round also timing the runner and the baseline build if given.
    BuildFigures own, base;
    MatchResult one;
    std::vector<double> microsPerFrame;
    for (int r = 0; r < rounds; ++r) {
        one = playMatch(resources, 1, 3, 0.6f, 400.0);
        own.inProcess.push_back(one.simSeconds / one.wallSeconds);
        microsPerFrame.push_back(one.wallSeconds * 1e6 / one.frames);
        measureSim((build / "app/tiltaro-sim").string(), own);
        if (!baseline.empty()) {
            double b = baselineInProcess((fs::path(baseline) / "bench/match/match_bench").string());
            if (b > 0) base.inProcess.push_back(b);
            measureSim((fs::path(baseline) / "app/tiltaro-sim").string(), base);
        }
    }
    out["full_match"] = {{"frames", one.frames},
                         {"simulated_seconds", one.simSeconds},
                         {"rounds", rounds},
                         {"simulated_seconds_per_wall_second", median(own.inProcess)},
                         {"microseconds_per_frame", median(microsPerFrame)},
                         {"peak_memory_kib", peakKilobytes()}};
    out["speed"] = own.json();
    if (!baseline.empty()) {
        out["baseline"] = base.json();
        auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
            return median(b) > 0 ? median(a) / median(b) : 0.0;
        };
        out["speed_over_baseline"] = {{"in_process", ratio(own.inProcess, base.inProcess)},
                                      {"sim_process", ratio(own.process, base.process)},
                                      {"sim_start_up", ratio(base.startUp, own.startUp)}};
    }

    out["peak_memory_kib"] = peakKilobytes();
    std::cout << out.dump(2) << std::endl;
    return 0;
}

}  // namespace

// What the run throws (an unreadable file, a refused argument) ends it with a message.
int main(int argc, char** argv) {
    try {
        return runBench(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "match_bench: " << e.what() << "\n";
        return 1;
    }
}
